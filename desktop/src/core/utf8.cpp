/*
 * Decodes UTF-8 one code point at a time, and decode_lossy repairs a whole buffer with that single
 * decoder. A bad sequence still reports how many bytes to step over, so the loop moves on until
 * the text ends.
 */
#include "core/utf8.hpp"

namespace zavo::core {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr std::string_view REPLACEMENT_UTF8 = "\xEF\xBF\xBD";

}  // namespace

// position must be below text.size(), since the lead byte is read without a check.
CodePoint decode_code_point(std::string_view text, std::size_t position) {
  const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte_at(position);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  // The ranges of well-formed sequences; the second byte's range depends on the lead byte.
  std::size_t continuation_bytes = 0;
  char32_t value = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation_bytes = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation_bytes = 2;
    value = lead & 0x0F;
    // Below A0 the three bytes would be an overlong form: E0 80 80 would spell U+0000. After ED, a
    // byte above 9F would give a surrogate.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation_bytes = 3;
    value = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {REPLACEMENT_CHARACTER, 1, false};
  }
  std::size_t length = 1;
  for (std::size_t k = 0; k < continuation_bytes; ++k) {
    const std::size_t i = position + length;
    // E2 82 41 stops at 41 with length 2, so 41 is decoded afresh as the next character.
    if (i >= text.size() || byte_at(i) < low || byte_at(i) > high) {
      return {REPLACEMENT_CHARACTER, length, false};
    }
    value = (value << 6) | (byte_at(i) & 0x3F);
    low = 0x80;
    high = 0xBF;
    ++length;
  }
  return {value, length, true};
}

std::string decode_lossy(std::span<const char> bytes) {
  const std::string_view text(bytes.data(), bytes.size());
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    const CodePoint code_point = decode_code_point(text, position);
    if (code_point.valid) {
      decoded.append(text.substr(position, code_point.length));
    } else {
      decoded.append(REPLACEMENT_UTF8);
    }
    position += code_point.length;
  }
  return decoded;
}

}  // namespace zavo::core
