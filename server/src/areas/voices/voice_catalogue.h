#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zavo::areas::voices {

// A voice the receptionist can speak with. `speech_voice` is what the speech program is asked
// for when it makes the voice's sample.
struct Voice {
  std::string_view id;
  std::string_view name;
  std::string_view accent;
  std::string_view gender;
  std::string_view speech_voice;
};

std::span<const Voice> voice_catalogue();
std::optional<Voice> find_voice(std::string_view id);

}  // namespace zavo::areas::voices
