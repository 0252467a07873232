#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zavo::net {

// An origin-form request target ("/path?query") taken apart.
struct DecodedTarget {
  std::string path;   // percent-decoded
  std::string query;  // raw, without the '?'
  std::vector<std::pair<std::string, std::string>> params;
};

// Nothing when the target is not origin-form, holds a character a target may not carry, has a
// malformed percent escape, or decodes to a NUL (which would cut the path short further on).
std::optional<DecodedTarget> decode_target(std::string_view target);

// Decodes "%XX" escapes, and '+' as a space when `plus_is_space` (query text). Nothing for a
// malformed escape or a decoded NUL.
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space);

}  // namespace zavo::net
