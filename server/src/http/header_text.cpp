/*
 * Decodes a percent-encoded header value and cuts it by characters, not bytes. The text is checked
 * as UTF-8 before the cut, which relies on that check to step through it.
 */
#include "http/header_text.h"

#include <optional>

#include "net/request_target.h"

namespace zavo::http {
namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a valid one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead < 0x80) {
    return 1;
  } else if ((lead & 0xe0) == 0xc0 && lead >= 0xc2) {
    // Leads 0xc0 and 0xc1 are refused because they could only spell ASCII in two bytes.
    length = 2;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
  } else if ((lead & 0xf8) == 0xf0 && lead <= 0xf4) {
    length = 4;
  } else {
    return 0;
  }
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
      return 0;
    }
  }
  return length;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string decode_header_text(std::string_view raw, std::size_t max_characters) {
  const auto decoded = net::percent_decode(raw, false);
  // Falls back to the raw value, which is emptied below if it is not valid UTF-8 either.
  std::string text = decoded && is_valid_utf8(*decoded) ? *decoded : std::string(raw);
  if (!is_valid_utf8(text)) {
    text.clear();
  }
  std::size_t i = 0;
  // Steps over whole sequences: "Kōwhai" cut to 2 characters keeps the three bytes of "Kō".
  for (std::size_t count = 0; i < text.size() && count < max_characters; ++count) {
    i += sequence_length(text, i);
  }
  text.resize(i);
  return text;
}

}  // namespace zavo::http
