/*
 * Turns stylesheet query parameters into catalogue families with the weights to serve, or into a
 * refusal with a sentence for the caller. Each family value is split at its colon, looked up in
 * the catalogue and narrowed to the weights that family has. The first refusal ends the reading,
 * so no partial query is returned.
 */
#include "fonts/stylesheet_query.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace zavo::fonts {
namespace {

constexpr std::array<std::string_view, 5> kDisplays{"auto", "block", "swap", "fallback",
                                                    "optional"};
constexpr std::string_view kWeightAxis = "wght@";

// "400;600;700": whole numbers from 1 to 1000 (the range of CSS font weights), nothing else.
std::optional<std::vector<int>> read_weights(std::string_view text) {
  std::vector<int> weights;
  while (true) {
    // For "400;700" the first pass reads 400 and leaves "700"; the second finds no semicolon, so
    // end is the text's size and the list is returned. A trailing semicolon leaves an empty item,
    // which is refused.
    const auto end = std::min(text.find(';'), text.size());
    const std::string_view item = text.substr(0, end);
    int weight = 0;
    const auto [stop, error] = std::from_chars(item.data(), item.data() + item.size(), weight);
    // from_chars stops quietly at the first character that is no digit, so the check on stop is
    // what refuses "400x".
    if (item.empty() || error != std::errc() || stop != item.data() + item.size() || weight < 1 ||
        weight > 1000) {
      return std::nullopt;
    }
    weights.push_back(weight);
    if (end == text.size()) {
      return weights;
    }
    text.remove_prefix(end + 1);
  }
}

std::variant<FamilyAsked, QueryRefusal> read_family(std::string_view value) {
  const auto colon = value.find(':');
  const auto* font = settings::find_design_font(value.substr(0, colon));
  if (font == nullptr) {
    return QueryRefusal{"That font family is not served here."};
  }
  // A bare family name asks for weight 400 alone, and is refused below if the family lacks it.
  std::vector<int> asked{400};
  if (colon != std::string_view::npos) {
    const std::string_view axes = value.substr(colon + 1);
    if (!axes.starts_with(kWeightAxis)) {
      return QueryRefusal{"This server serves upright fonts by weight (wght) only."};
    }
    auto weights = read_weights(axes.substr(kWeightAxis.size()));
    if (!weights) {
      return QueryRefusal{"The font weights must be numbers from 1 to 1000, split by \";\"."};
    }
    asked = std::move(*weights);
  }
  FamilyAsked family{font, {}};
  // Walking the catalogue's weights instead of the asked ones drops duplicates and fixes the
  // order: "700;400;700" gives 400, 700 for a family listing those two in that order.
  for (const int weight : font->weights) {
    if (std::find(asked.begin(), asked.end(), weight) != asked.end()) {
      family.weights.push_back(weight);
    }
  }
  if (family.weights.empty()) {
    return QueryRefusal{"That font family is not served in the weights asked for."};
  }
  return family;
}

}  // namespace

std::variant<StylesheetQuery, QueryRefusal> read_stylesheet_query(
    std::span<const std::pair<std::string, std::string>> params) {
  StylesheetQuery query{{}, "swap"};
  for (const auto& [name, value] : params) {
    if (name == "family") {
      auto family = read_family(value);
      if (auto* refusal = std::get_if<QueryRefusal>(&family)) {
        return std::move(*refusal);
      }
      query.families.push_back(std::move(std::get<FamilyAsked>(family)));
    } else if (name == "display") {
      if (std::find(kDisplays.begin(), kDisplays.end(), value) == kDisplays.end()) {
        return QueryRefusal{"The font display must be auto, block, swap, fallback or optional."};
      }
      // A repeated display overwrites the earlier one, while repeated families add up.
      query.display = value;
    }
  }
  if (query.families.empty()) {
    return QueryRefusal{"Name at least one font family."};
  }
  return query;
}

}  // namespace zavo::fonts
