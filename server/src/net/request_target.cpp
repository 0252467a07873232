/*
 * Splits an origin-form target into path, query and parameters and decodes the escapes.
 * decode_target() checks the raw characters first, then cuts at the first '?', and passes the path
 * to percent_decode() and the query to decode_params(). A failure in either part makes the whole
 * target fail.
 */
#include "net/request_target.h"

#include <algorithm>

#include "net/text.h"

namespace zavo::net {

namespace {

// Visible ASCII, less '#': a fragment never belongs in a request.
bool is_target_char(char c) {
  // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7f).
  return c > ' ' && c < 0x7f && c != '#';
}

// Pairs are split before decoding, so an escaped "%26" stays inside its value. "a=1&&b" gives
// ("a", "1") and ("b", ""); order and duplicates are kept.
std::optional<std::vector<std::pair<std::string, std::string>>> decode_params(
    std::string_view query) {
  std::vector<std::pair<std::string, std::string>> params;
  while (!query.empty()) {
    const auto end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (pair.empty()) {
      continue;
    }
    const auto equals = pair.find('=');
    auto name = percent_decode(pair.substr(0, equals), true);
    auto value = percent_decode(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!name || !value) {
      return std::nullopt;
    }
    params.emplace_back(std::move(*name), std::move(*value));
  }
  return params;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it.
      if (i + 2 >= text.size()) {
        return std::nullopt;
      }
      const int high = text::hex_digit_value(text[i + 1]);
      const int low = text::hex_digit_value(text[i + 2]);
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      c = static_cast<char>(high * 16 + low);
      // Skipping the digits keeps decoding to one pass: "%2541" becomes "%41", not "A".
      i += 2;
    } else if (c == '+' && plus_is_space) {
      c = ' ';
    }
    if (c == '\0') {
      return std::nullopt;
    }
    decoded += c;
  }
  return decoded;
}

std::optional<DecodedTarget> decode_target(std::string_view target) {
  if (target.empty() || target.front() != '/' ||
      !std::all_of(target.begin(), target.end(), is_target_char)) {
    return std::nullopt;
  }
  const auto question = target.find('?');
  // A '+' in the path stays a plus; it means a space only in the query.
  auto path = percent_decode(target.substr(0, question), false);
  if (!path) {
    return std::nullopt;
  }
  DecodedTarget decoded{std::move(*path), {}, {}};
  if (question != std::string_view::npos) {
    decoded.query = std::string(target.substr(question + 1));
    auto params = decode_params(decoded.query);
    if (!params) {
      return std::nullopt;
    }
    decoded.params = std::move(*params);
  }
  return decoded;
}

}  // namespace zavo::net
