/*
 * Checks and cleans typed text one UTF-8 character at a time. The loops ask decode_at for the
 * character at a byte offset and move on by the length it reports. A length of 0 marks malformed
 * bytes: the checks then refuse the text, while as_single_line puts in U+FFFD.
 */
#include "http/field_text.h"

#include <cstdint>

#include "http/json_body.h"

namespace zavo::http {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One character of UTF-8 text: its code point and how many bytes it took; 0 bytes when the text
// holds no well-formed sequence there (overlong forms, surrogates and code points past U+10FFFF
// aren't).
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// `at` must be below text.size(), as the lead byte is read unchecked.
Decoded decode_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[at + k]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  std::uint8_t second_min = 0x80;
  std::uint8_t second_max = 0xbf;
  // 0xc0 and 0xc1 can't lead: they could only start overlong forms of ASCII.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0f;
    // ED A0 80 would decode to the surrogate U+D800, so 0x9f is the highest second byte after
    // 0xed.
    second_min = lead == 0xe0 ? 0xa0 : 0x80;
    second_max = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07;
    second_min = lead == 0xf0 ? 0x90 : 0x80;
    second_max = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return {};
  }
  // The size comes first, so byte(1) isn't read past the end of cut-off text.
  if (text.size() - at < length || byte(1) < second_min || byte(1) > second_max) {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xc0) != 0x80) {
      return {};
    }
    // C5 8D starts as 0x05; shifted by six bits and joined with 0x0d it gives U+014D.
    code_point = (code_point << 6) | (byte(k) & 0x3f);
  }
  return {code_point, length};
}

bool is_line_break(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool is_hidden_control(char32_t c) {
  const bool control =
      (c < 0x20 && c != '\n' && c != '\r' && c != '\t') || (c >= 0x7f && c <= 0x9f);
  const bool reorders = c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
                        (c >= 0x2066 && c <= 0x2069);
  return control || reorders;
}

bool is_single_line(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = decode_at(text, at);
    if (length == 0 || c == '\t' || is_line_break(c) || is_hidden_control(c)) {
      return false;
    }
    at += length;
  }
  return true;
}

std::optional<std::string> clean_paragraphs(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = decode_at(text, at);
    if (length == 0) {
      return std::nullopt;
    }
    // A lone CR falls to the next branch, so "a\r\nb\rc" becomes "a\nb\nc".
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      // The LF that follows stands for both.
    } else if (is_line_break(c)) {
      clean.push_back('\n');
    } else if (c == '\t') {
      clean.push_back(' ');
    } else if (!is_hidden_control(c)) {
      clean.append(text.substr(at, length));
    }
    at += length;
  }
  return clean;
}

std::optional<std::string> field_text(std::string_view text, Lines lines) {
  std::string trimmed = trim(text);
  if (lines == Lines::one) {
    return is_single_line(trimmed) ? std::optional(std::move(trimmed)) : std::nullopt;
  }
  auto clean = clean_paragraphs(trimmed);
  if (clean) {
    // Cleaning can leave new blanks at the ends: a U+2028 that the first trim passed over is an LF
    // by now.
    return trim(*clean);
  }
  return clean;
}

std::string field_text_refusal(std::string_view label, Lines lines) {
  return std::string(label) + (lines == Lines::one
                                   ? " can't hold line breaks or control characters."
                                   : " isn't readable text.");
}

std::string as_single_line(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = decode_at(text, at);
    if (length == 0) {
      clean.append(kReplacement);
      // Moves one byte only, so a valid character right after a bad byte survives. A three-byte
      // sequence cut off after two bytes gives two U+FFFD.
      ++at;
      continue;
    }
    if (c == '\t' || is_line_break(c)) {
      clean.push_back(' ');
    } else if (!is_hidden_control(c)) {
      clean.append(text.substr(at, length));
    }
    at += length;
  }
  return clean;
}

}  // namespace zavo::http
