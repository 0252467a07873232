#pragma once

#include <algorithm>
#include <string_view>

// Character classes of HTTP/1.1 message syntax.
namespace zavo::net::text {

inline int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

inline bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return true;
  }
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Methods and header names are tokens.
inline bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char);
}

// What a header value may hold: visible characters, spaces, tabs and non-ASCII bytes; no
// control characters, so no CR or LF that could end the field early.
inline bool is_field_value_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
}

inline bool is_whitespace(char c) {
  return c == ' ' || c == '\t';
}

inline std::string_view trim_whitespace(std::string_view s) {
  while (!s.empty() && is_whitespace(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && is_whitespace(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace zavo::net::text
