#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "settings/design_fonts.h"

namespace zavo::fonts {

// A family of the catalogue and the weights asked of it that it has, in its own order.
struct FamilyAsked {
  const settings::DesignFont* font = nullptr;
  std::vector<int> weights;
};

// What a stylesheet query of the web-font service's form asks for:
// family=Name[:wght@400;700] (repeatable) and display=auto|block|swap|fallback|optional.
struct StylesheetQuery {
  std::vector<FamilyAsked> families;
  std::string display;
};

struct QueryRefusal {
  std::string sentence;
};

// Reads the decoded query parameters ('+' already a space). Refused, as the hosted service
// refuses them, when a family is unknown, has none of the weights asked, or the query is
// malformed; other parameters are ignored.
std::variant<StylesheetQuery, QueryRefusal> read_stylesheet_query(
    std::span<const std::pair<std::string, std::string>> params);

}  // namespace zavo::fonts
