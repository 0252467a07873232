/*
 * Holds the fixed list of voices in a constant array and finds one by its id with a linear search.
 * The span points at static storage, so callers may keep it; a lookup returns a copy, or nothing
 * for an unknown id.
 */
#include "areas/voices/voice_catalogue.h"

#include <algorithm>
#include <array>

namespace zavo::areas::voices {

namespace {

constexpr std::array kVoices{
    Voice{"aroha", "Aroha", "New Zealand", "Female", "en+f3"},
    Voice{"tama", "Tama", "New Zealand", "Male", "en+m3"},
    Voice{"isla", "Isla", "Australian", "Female", "en-gb-x-rp+f2"},
    Voice{"jack", "Jack", "British", "Male", "en-gb-x-rp+m1"},
    Voice{"maya", "Maya", "American", "Female", "en-us+f4"},
};

}  // namespace

std::span<const Voice> voice_catalogue() {
  return kVoices;
}

std::optional<Voice> find_voice(std::string_view id) {
  const auto found =
      std::find_if(kVoices.begin(), kVoices.end(), [id](const Voice& v) { return v.id == id; });
  if (found == kVoices.end()) {
    return std::nullopt;
  }
  return *found;
}

}  // namespace zavo::areas::voices
