#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/body_budget.h"
#include "net/limits.h"
#include "net/request_parser.h"
#include "net/socket_io.h"
#include "net/stream.h"
#include "net/unique_fd.h"

namespace zavo::net {

using ConnectionId = std::uint64_t;

// Where a connection is in its life. The I/O thread alone reads and changes it.
enum class Phase {
  reading,   // waiting for or receiving a request; idle when nothing of one has arrived
  handling,  // a worker owns the request and the socket until it hands the reply back
  writing,   // the I/O thread finishes a reply (or "100 Continue") the socket did not take at once
  // The head of a streamed reply is out (or on its way) and the I/O thread writes its pieces as
  // they come, from whatever thread makes them; no worker waits on it.
  streaming,
  // The final reply is out and the write side shut: input is read and dropped until the client
  // closes, so its unread request bytes do not turn the close into a reset that could destroy
  // the reply before the client reads it.
  draining,
};

enum class AfterWrite { next_request, resume_request, close };

// One client connection: its socket, both ends, the request being read and the reply being
// written.
struct Connection {
  Connection(ConnectionId connection_id, Accepted accepted, const Limits& limits,
             BodyBudget& budget)
      : id(connection_id),
        socket(std::move(accepted.socket)),
        remote(std::move(accepted.remote)),
        local(std::move(accepted.local)),
        parser(limits, &budget) {}

  ConnectionId id;
  UniqueFd socket;
  Endpoint remote;
  Endpoint local;
  RequestParser parser;
  Phase phase = Phase::reading;
  std::string output;
  std::size_t output_sent = 0;
  AfterWrite after_write = AfterWrite::next_request;
  // While streaming: where the pieces come from, how they are framed, the unframed size of the
  // pieces in `output` (given back to the stream's bound once written) and whether the last
  // piece has been taken.
  StreamSource stream;
  bool stream_chunked = false;
  std::size_t stream_batch_bytes = 0;
  bool stream_ended = false;
};

}  // namespace zavo::net
