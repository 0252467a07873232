#pragma once

#include <string>
#include <string_view>

namespace zavo::http {

// Percent-encodes every byte except the unreserved characters (letters, digits, "-._~") and those
// in `also_plain`.
std::string percent_encode(std::string_view text, std::string_view also_plain = "");

}  // namespace zavo::http
