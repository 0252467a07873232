/*
 * Checks changes to a brand kit and shapes the kit as JSON for the console. The kFields table ties
 * each key to its member, its reader and its refusal, and apply_kit_changes walks that table over
 * a copy of the stored kit. Nothing is saved here: the caller gets either the whole new kit or one
 * sentence saying what to fix.
 */
#include "areas/brand/brand_kit.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "http/json_body.h"
#include "settings/design_fonts.h"

namespace zavo::areas::brand {
namespace {

using nlohmann::json;

// "" or "#" and six hex digits, made upper case; nothing when it is neither.
std::optional<std::string> colour(std::string_view text) {
  // Empty text is a valid value, no colour chosen, and differs from the nothing returned for a bad
  // one.
  if (text.empty()) {
    return std::string();
  }
  // The length is tested first, so front() has a character to read and exactly six digits remain.
  // "#14532d" becomes "#14532D"; "#FFF" has four characters and is refused.
  if (text.size() != 7 || text.front() != '#' ||
      !std::all_of(text.begin() + 1, text.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

// Empty means no font chosen; any other name must be one the design fonts know.
std::optional<std::string> font(std::string_view text) {
  if (text.empty() || settings::find_design_font(text) != nullptr) {
    return std::string(text);
  }
  return std::nullopt;
}

// Free text: line breaks kept, hidden controls dropped.
std::optional<std::string> tone(std::string_view text) {
  auto kept = http::field_text(text, http::Lines::several);
  // The limit applies to the cleaned text and counts characters, not bytes.
  if (!kept || http::character_count(*kept) > kMaxToneCharacters) {
    return std::nullopt;
  }
  return kept;
}

// One row of the table: `member` says where the value goes, and `read` returns the value to keep
// or nothing, in which case `problem` is the reply.
struct Field {
  std::string_view key;
  std::string BrandKit::*member;
  std::optional<std::string> (*read)(std::string_view);
  std::string_view problem;
};

// Rows are tried in this order, so with several bad values the earliest row's sentence is
// returned. A new field needs a row here and a key in kit_reply.
const Field kFields[] = {
    {"primary_colour", &BrandKit::primary_colour, colour,
     "The main colour must be # and six hexadecimal digits (0–9, A–F), like #14532D."},
    {"accent_colour", &BrandKit::accent_colour, colour,
     "The accent colour must be # and six hexadecimal digits (0–9, A–F), like #F2B134."},
    {"heading_font", &BrandKit::heading_font, font, "Choose a heading font from the list."},
    {"body_font", &BrandKit::body_font, font, "Choose a body font from the list."},
    {"tone", &BrandKit::tone, tone, "Keep how you sound to 400 characters."},
};

}  // namespace

// All or nothing: a good main colour sent with a bad accent colour changes neither, because the
// copy is dropped. Keys outside the table are ignored.
std::variant<BrandKit, std::string> apply_kit_changes(const BrandKit& stored, const json& changes) {
  BrandKit kit = stored;
  for (const auto& field : kFields) {
    const auto given = changes.find(field.key);
    // A missing key keeps the stored value, while null below clears it.
    if (given == changes.end()) {
      continue;
    }
    if (given->is_null()) {
      kit.*field.member = {};
      continue;
    }
    // A value that isn't text, such as 5, takes the same refusal as text the reader turns down.
    auto value = given->is_string() ? field.read(given->get<std::string>()) : std::nullopt;
    if (!value) {
      return std::string(field.problem);
    }
    kit.*field.member = std::move(*value);
  }
  return kit;
}

json picture_entries(const std::vector<PictureEntry>& pictures) {
  // Made an array from the start, so no pictures gives [] and not null.
  json entries = json::array();
  for (const auto& picture : pictures) {
    entries.push_back({{"id", picture.id}, {"label", picture.label}});
  }
  return entries;
}

// Sends the font families along with the kit, so the page has the choices beside the current
// values.
json kit_reply(const BrandKit& kit, bool has_logo, const std::vector<PictureEntry>& photos) {
  json fonts = json::array();
  for (const auto& font : settings::design_fonts()) {
    fonts.push_back(font.family);
  }
  return {{"primary_colour", kit.primary_colour},
          {"accent_colour", kit.accent_colour},
          {"heading_font", kit.heading_font},
          {"body_font", kit.body_font},
          {"tone", kit.tone},
          {"fonts", std::move(fonts)},
          {"has_logo", has_logo},
          {"photos", picture_entries(photos)}};
}

}  // namespace zavo::areas::brand
