#pragma once

#include <string>
#include <string_view>

namespace zavo::areas::phone_line {

// A number as people read it: a New Zealand number in E.164 ("+6498876543") grouped the way it is
// dialled ("+64 9 887 6543", "+64 21 123 4567"); any other number as it is.
std::string readable_number(std::string_view e164);

// The number with the spaces, dashes, dots and brackets people type left out.
std::string compact_number(std::string_view typed);

}  // namespace zavo::areas::phone_line
