/*
 * Turns a Response and its Framing into the bytes of one HTTP/1.1 reply, without doing I/O. Status
 * and headers are checked before anything is built, so the result is a full reply or nothing. A
 * streamed body is not included: the output then ends with the blank line after the head. Since
 * format_response drops the response's own Connection field, asks_to_close is how a caller learns
 * of that wish.
 */
#include "net/response_writer.h"

#include <algorithm>

#include "net/text.h"

namespace zavo::net {

namespace {

bool is_framing_field(std::string_view name) {
  return equals_ignoring_case(name, "Content-Length") ||
         equals_ignoring_case(name, "Transfer-Encoding") ||
         equals_ignoring_case(name, "Connection");
}

bool may_carry_body(int status) {
  return status >= 200 && status != 204 && status != 304;
}

// An empty value passes, as all_of holds for an empty range; an empty name must still get past
// is_token.
bool is_sendable(const Headers::Field& field) {
  return text::is_token(field.first) &&
         std::all_of(field.second.begin(), field.second.end(), text::is_field_value_char);
}

}  // namespace

std::optional<std::string> format_response(const Response& response, const Framing& framing) {
  // Runs over all headers, so a malformed framing field fails the reply even though it would be
  // left out below.
  if (response.status < 100 || response.status > 599 ||
      !std::all_of(response.headers.begin(), response.headers.end(), is_sendable)) {
    return std::nullopt;
  }
  const bool has_body = may_carry_body(response.status);
  // A HEAD reply with a 5-byte body still says "Content-Length: 5" but ends at the blank line; a
  // 204 gets neither the field nor the bytes.
  const bool sends_body = has_body && !framing.head_request && framing.body == BodyFraming::length;

  std::string out;
  out.reserve(256 + (sends_body ? response.body.size() : 0));
  out += "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  out += reason_phrase(response.status);
  out += "\r\n";
  for (const auto& [name, value] : response.headers) {
    if (!is_framing_field(name)) {
      out.append(name).append(": ").append(value).append("\r\n");
    }
  }
  if (has_body) {
    switch (framing.body) {
      case BodyFraming::length:
        out.append("Content-Length: ").append(std::to_string(response.body.size())).append("\r\n");
        break;
      case BodyFraming::chunked:
        out += "Transfer-Encoding: chunked\r\n";
        break;
      // No field tells the length here, so the client finds the end only when the connection
      // closes.
      case BodyFraming::until_close:
        break;
    }
  }
  switch (framing.connection) {
    case ConnectionHeader::none:
      break;
    case ConnectionHeader::close:
      out += "Connection: close\r\n";
      break;
    case ConnectionHeader::keep_alive:
      out += "Connection: keep-alive\r\n";
      break;
  }
  out += "\r\n";
  if (sends_body) {
    out += response.body;
  }
  return out;
}

// One matching field is enough, in any letter case, but "close" must be its whole trimmed value.
bool asks_to_close(const Response& response) {
  return std::any_of(response.headers.begin(), response.headers.end(), [](const auto& field) {
    return equals_ignoring_case(field.first, "Connection") &&
           equals_ignoring_case(text::trim_whitespace(field.second), "close");
  });
}

}  // namespace zavo::net
