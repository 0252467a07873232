#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/unique_fd.h"

// Thin, error-as-value wrappers over the socket calls the server makes.
namespace zavo::net {

struct Endpoint {
  std::string address;  // numeric, e.g. "127.0.0.1" or "::1"
  int port = 0;
};

// A listening TCP socket on `host` ("127.0.0.1", "::1", "localhost", "0.0.0.0"), with
// SO_REUSEADDR so a restart need not wait out TIME_WAIT, and never SO_REUSEPORT, so a second
// server on the same port fails here instead of sharing it. Port 0 picks a free port. Nothing
// when the host does not resolve or no address can be bound.
std::optional<UniqueFd> open_listener(const std::string& host, int port, int backlog);

std::optional<Endpoint> local_endpoint(int socket);

struct Accepted {
  UniqueFd socket;  // non-blocking, with TCP_NODELAY
  Endpoint remote;
  Endpoint local;
};
struct AcceptResult {
  std::optional<Accepted> connection;
  int error = 0;  // errno when there is no connection
};
AcceptResult accept_connection(int listener);

struct SendResult {
  std::size_t sent = 0;
  bool failed = false;  // the connection is broken; what was not sent never will be
};
// Sends as much of `bytes` as the socket takes now, without blocking or raising SIGPIPE.
SendResult send_some(int socket, std::string_view bytes);

enum class ReceiveStatus { data, would_block, ended };
struct ReceiveResult {
  ReceiveStatus status = ReceiveStatus::ended;
  std::size_t size = 0;
};
// One non-blocking read. `ended` covers both an orderly close and a broken connection.
ReceiveResult receive_some(int socket, std::span<char> buffer);

}  // namespace zavo::net
