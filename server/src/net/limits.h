#pragma once

#include <chrono>
#include <cstddef>

namespace zavo::net {

// What the server accepts from one client, and what it spends on all of them.
struct Limits {
  std::size_t max_head_bytes = 16 * 1024;  // request line + header fields
  std::size_t max_target_bytes = 8 * 1024;
  std::size_t max_body_bytes = 1 << 20;
  // From the first byte of a request to its last byte, and for writing a reply.
  std::chrono::milliseconds request_timeout{10'000};
  // A keep-alive connection waiting for its next request.
  std::chrono::milliseconds idle_timeout{60'000};
  std::size_t max_connections = 10'000;
  int backlog = 1024;
  std::size_t workers = 0;  // 0: max(4, 2 x hardware threads)
};

}  // namespace zavo::net
