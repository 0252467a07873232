/*
 * Converts bytes to URL-safe base64 text and back by regrouping bits, three bytes to four
 * characters. Padding is not written, and the decoder refuses it like any other character outside
 * the alphabet.
 */
#include "store/base64url.h"

namespace zavo::store {

std::string base64url_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                       (unsigned char)bytes[i + 2];
    text += kAlphabet[n >> 18 & 63];
    text += kAlphabet[n >> 12 & 63];
    text += kAlphabet[n >> 6 & 63];
    text += kAlphabet[n & 63];
  }
  // One byte left gives two characters and two bytes give three, the missing low bits being zero.
  // The byte 0x4d becomes 0x4d0000, whose top six-bit groups are 19 and 16, so "TQ".
  if (i + 1 == bytes.size()) {
    const unsigned n = (unsigned char)bytes[i] << 16;
    text += kAlphabet[n >> 18 & 63];
    text += kAlphabet[n >> 12 & 63];
  } else if (i + 2 == bytes.size()) {
    const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    text += kAlphabet[n >> 18 & 63];
    text += kAlphabet[n >> 12 & 63];
    text += kAlphabet[n >> 6 & 63];
  }
  return text;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  // Six bits cannot make a byte, so no input encodes to a length of 4k + 1.
  if (text.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    int value = 0;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '-') {
      value = 62;
    } else if (c == '_') {
      value = 63;
    } else {
      return std::nullopt;
    }
    // Fewer than eight bits wait between characters, so 24 are more than enough to keep.
    buffer = (buffer << 6 | static_cast<unsigned>(value)) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(buffer >> bits & 0xff);
    }
  }
  return bytes;
}

}  // namespace zavo::store
