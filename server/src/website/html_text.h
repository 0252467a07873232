#pragma once

#include <string>
#include <string_view>

namespace zavo::website {

// The visible text of a page: block elements become line breaks, table cells are joined with
// " | ", scripts, styles and nav/header/footer chrome are dropped, entities are decoded.
std::string page_text(std::string_view html);

}  // namespace zavo::website
