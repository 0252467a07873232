#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zavo::core {

// One code point read from UTF-8 text. An invalid sequence reads as one invalid unit whose
// length is its maximal ill-formed subpart (at least one byte).
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
  bool valid = false;
};

[[nodiscard]] CodePoint decode_code_point(std::string_view text, std::size_t position);

// The bytes as text, with every invalid sequence replaced by U+FFFD.
[[nodiscard]] std::string decode_lossy(std::span<const char> bytes);

// The Unicode White_Space property.
[[nodiscard]] constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace zavo::core
