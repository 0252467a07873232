// Shows test inputs on one line of plain ASCII, so that bytes outside it stay visible and test
// names stay readable.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zavo::test {

inline std::string escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7F && byte != '\\') {
      text += c;
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      text += code;
    }
  }
  return text;
}

}  // namespace zavo::test
