#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace zavo::areas::business {

enum class IrdNumberProblem {
  wrong_length,  // not 8 or 9 digits, or something other than digits, dashes and spaces
  failed_check,  // out of IRD's range, or its check digit does not match
};

// A New Zealand IRD number (a GST number is one), checked with IRD's check-digit rule and written
// NNN-NNN-NNN, or why it is not one. Dashes and spaces are ignored; 8 digits have a leading 0.
std::variant<std::string, IrdNumberProblem> read_ird_number(std::string_view text);

}  // namespace zavo::areas::business
