#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "net/message.h"
#include "net/refusal.h"

namespace zavo::net {

// How much one request's body may hold, and how a larger one is refused. Sentences must stay
// valid while the server runs.
struct BodyAllowance {
  std::size_t max_bytes = 0;
  Refusal too_large = refusals::too_large;
  // Added to the refusal, such as the fields that let a page in a browser read it.
  Headers refusal_fields{};
  // Set when the head alone already decides the answer (a caller who must sign in first), so
  // none of the body is waited for or kept.
  std::optional<Refusal> refused_at_head{};
};

// What the server accepts from one client, and what it spends on all of them.
struct Limits {
  std::size_t max_head_bytes = 16 * 1024;  // request line + header fields
  std::size_t max_target_bytes = 8 * 1024;
  std::size_t max_body_bytes = 1 << 20;
  // Asked with the request's head once its body turns out to be larger than max_body_bytes, or
  // too large for what is left of max_body_bytes_in_flight, before any more of it is kept: how
  // much that request may carry instead (a picture upload), or whether it is refused at once. Runs
  // on the I/O thread, so it must be quick. Without it the larger body is refused.
  std::function<BodyAllowance(const Request& head)> body_allowance;
  // What the bodies of every request being received or handled may hold in all: a request whose
  // body would take more is refused as busy. Room for several pictures at their largest.
  std::size_t max_body_bytes_in_flight = 64 << 20;
  // Bodies no larger than this are received without counting against max_body_bytes_in_flight,
  // so the console's everyday calls never wait on uploads, however many large bodies arrive at
  // once; what they hold is bounded by max_connections times this, as the read buffers are.
  std::size_t max_uncounted_body_bytes = 64 * 1024;
  // From the first byte of a request to its last byte, and for writing a reply.
  std::chrono::milliseconds request_timeout{10'000};
  // A streamed reply's pieces not yet written to a client that reads slowly: past this it is
  // dropped, and the producer learns it is gone.
  std::size_t max_stream_unsent_bytes = 1 << 20;
  // A keep-alive connection waiting for its next request.
  std::chrono::milliseconds idle_timeout{60'000};
  std::size_t max_connections = 10'000;
  int backlog = 1024;
  std::size_t workers = 0;  // 0: max(4, 2 x hardware threads)
};

}  // namespace zavo::net
