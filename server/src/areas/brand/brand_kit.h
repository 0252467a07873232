#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace zavo::areas::brand {

// A business's colours, type families and way of speaking; every field may be empty.
struct BrandKit {
  std::string primary_colour;  // "#14532D" or ""
  std::string accent_colour;
  std::string heading_font;  // a family of settings::design_fonts() or ""
  std::string body_font;
  std::string tone;
};

inline constexpr std::size_t kMaxToneCharacters = 400;

// Lays the fields a PUT /v1/brand body gives over `stored` (a field left out stays, null clears
// it); a plain sentence naming the first wrong field instead. Colours are kept in upper case.
std::variant<BrandKit, std::string> apply_kit_changes(const BrandKit& stored,
                                                      const nlohmann::json& changes);

struct PictureEntry {
  std::string id;
  std::string label;
};

// The kit as GET /v1/brand answers it, with the families to choose from.
nlohmann::json kit_reply(const BrandKit& kit, bool has_logo,
                         const std::vector<PictureEntry>& photos);

nlohmann::json picture_entries(const std::vector<PictureEntry>& pictures);

}  // namespace zavo::areas::brand
