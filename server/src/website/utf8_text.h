#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zavo::website {

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// `text` with every byte sequence that isn't UTF-8 replaced by U+FFFD, so it always goes into
// JSON.
std::string valid_utf8(std::string_view text);

// Windows-1252 (which covers ISO-8859-1 as browsers read it) as UTF-8.
std::string windows_1252_to_utf8(std::string_view text);

// The longest start of valid UTF-8 `text` of at most `max_bytes` that doesn't split a character.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace zavo::website
