#include "areas/brand/picture_label.h"

#include <cstdint>

#include "http/field_text.h"
#include "http/json_body.h"
#include "net/request_target.h"

namespace zavo::areas::brand {
namespace {

bool is_continuation(std::uint8_t byte) {
  return (byte & 0xc0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[i] (no overlong forms, surrogates or code
// points past U+10FFFF), or 0 when there is none.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint8_t second_min = 0x80;
  std::uint8_t second_max = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    second_min = lead == 0xe0 ? 0xa0 : 0x80;
    second_max = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    second_min = lead == 0xf0 ? 0x90 : 0x80;
    second_max = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return 0;
  }
  if (i + length > text.size() || byte(1) < second_min || byte(1) > second_max) {
    return 0;
  }
  for (std::size_t k = 2; k < length; ++k) {
    if (!is_continuation(byte(k))) {
      return 0;
    }
  }
  return length;
}

// The first `count` characters of valid UTF-8.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
    end += sequence_length(text, end);
  }
  return text.substr(0, end);
}

}  // namespace

std::string picture_label(std::optional<std::string_view> header) {
  if (!header) {
    return "Photo";
  }
  const auto decoded = net::percent_decode(*header, false);
  const std::string text = http::as_single_line(decoded ? *decoded : *header);
  // Trimmed again after the cut, which may end on a space.
  const std::string label = http::trim(first_characters(http::trim(text), kMaxLabelCharacters));
  return label.empty() ? "Photo" : label;
}

}  // namespace zavo::areas::brand
