#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/message.h"

namespace zavo::net {

// What the server says about the connection after this reply.
enum class ConnectionHeader {
  none,        // HTTP/1.1 keeps the connection by default
  close,       // the connection closes after this reply
  keep_alive,  // an HTTP/1.0 client asked to keep it
};

// How the client learns where the body ends.
enum class BodyFraming {
  length,       // Content-Length, the body follows the head
  chunked,      // streamed as chunks of "Transfer-Encoding: chunked"; only the head is made here
  until_close,  // streamed to an HTTP/1.0 client, ended by closing; only the head is made here
};

struct Framing {
  bool head_request = false;  // a reply to HEAD: the body's length, but not the body
  ConnectionHeader connection = ConnectionHeader::none;
  BodyFraming body = BodyFraming::length;
};

inline constexpr std::string_view kContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

// The bytes of `response`: status line with its standard reason phrase, the response's own
// headers, then Content-Length (none for 1xx, 204 and 304, which carry no body) or
// Transfer-Encoding as `framing` says, and Connection.
// The framing is the server's alone, so Content-Length, Transfer-Encoding and Connection fields
// set on the response are left out. Nothing when the response cannot be sent as it is: a status
// outside 100-599, or a header name that is not a token or a value with a control character
// (which could end the head early and forge fields of the client's choosing).
std::optional<std::string> format_response(const Response& response, const Framing& framing);

// Whether the response itself asks for the connection to close ("Connection: close").
bool asks_to_close(const Response& response);

}  // namespace zavo::net
