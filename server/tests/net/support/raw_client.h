#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/message.h"
#include "net/unique_fd.h"

namespace zavo::net::testing {

inline constexpr std::chrono::milliseconds kPatience{3000};

struct Reply {
  int status = 0;
  Headers headers;
  std::string body;

  std::optional<std::string_view> header(std::string_view name) const { return headers.find(name); }
};

// A blocking loopback client that puts exactly the given bytes on the wire and reads replies
// back, for tests that must control framing, timing and pipelining.
class RawClient {
 public:
  explicit RawClient(int port);
  // With a small receive buffer, to play a client that reads slowly.
  RawClient(int port, int receive_buffer_bytes);

  bool connected() const { return static_cast<bool>(socket_); }
  int local_port() const;
  // Sends all of `bytes`; false when the connection refused them.
  bool send(std::string_view bytes);
  // The next reply, or nothing when it did not arrive whole within `timeout`. A reply to HEAD
  // announces a length but carries no body.
  std::optional<Reply> read_reply(std::chrono::milliseconds timeout = kPatience,
                                  bool to_head = false);
  // The head of the next reply alone, leaving its body to be read as it comes.
  std::optional<Reply> read_head(std::chrono::milliseconds timeout = kPatience);
  // The data of the next chunk of a chunked body, "" for the last one (whose end it reads too),
  // or nothing when it did not arrive whole within `timeout` or is malformed.
  std::optional<std::string> read_chunk(std::chrono::milliseconds timeout = kPatience);
  // True when the server ends the connection (orderly or by reset) within `timeout`. Bytes that
  // arrive meanwhile are kept for read_reply().
  bool closed_within(std::chrono::milliseconds timeout = kPatience);
  // Bytes received and not yet read as a reply.
  const std::string& unread() const { return buffer_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool receive_more(Clock::time_point deadline);

  UniqueFd socket_;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace zavo::net::testing
