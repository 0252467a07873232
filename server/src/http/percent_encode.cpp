/*
 * Builds a percent-encoded copy of a text byte by byte, so a multi-byte UTF-8 character becomes
 * several escapes.
 */
#include "http/percent_encode.h"

namespace zavo::http {

std::string percent_encode(std::string_view text, std::string_view also_plain) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned, because a negative char shifted right would index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved || also_plain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      // High nibble first: a space, 0x20, becomes "%20".
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  return out;
}

}  // namespace zavo::http
