#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zavo::http {

// The fields of an application/x-www-form-urlencoded body, in order. A field whose escapes are
// malformed is left out.
std::vector<std::pair<std::string, std::string>> parse_form(std::string_view body);

}  // namespace zavo::http
