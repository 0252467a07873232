/*
 * Finds the target of a GET request by taking words from the first line with one shared position,
 * and returns it as a view into the caller's text, which must outlive it.
 */
#include "core/request_target.hpp"

#include "core/utf8.hpp"

namespace zavo::core {

namespace {

// The next run of non-white-space characters at or after position, which moves past it.
std::optional<std::string_view> next_word(std::string_view line, std::size_t& position) {
  // Invalid bytes count as part of a word; their length must still be above zero, or the loops
  // below would never advance.
  const auto white_space_at = [&](std::size_t at) {
    const CodePoint code_point = decode_code_point(line, at);
    return std::pair{code_point.valid && is_white_space(code_point.value), code_point.length};
  };
  while (position < line.size()) {
    const auto [white, length] = white_space_at(position);
    if (!white) {
      break;
    }
    position += length;
  }
  if (position == line.size()) {
    return std::nullopt;
  }
  const std::size_t start = position;
  while (position < line.size()) {
    const auto [white, length] = white_space_at(position);
    if (white) {
      break;
    }
    position += length;
  }
  return line.substr(start, position - start);
}

}  // namespace

std::optional<std::string_view> request_target(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  // Without a newline the whole text is the line.
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  std::size_t position = 0;
  const auto method = next_word(line, position);
  if (method != "GET") {
    return std::nullopt;
  }
  // GET /?code=1 HTTP/1.1 gives /?code=1, and a lone GET gives nothing.
  return next_word(line, position);
}

}  // namespace zavo::core
