#pragma once

#include <string>

#include "net/handler.h"
#include "net/message.h"
#include "net/refusal.h"

namespace zavo::net {

// Turns a request into the bytes of its reply by way of the application's handler, and a refusal
// into the bytes of the server's own reply. Safe to use from many threads at once.
class ReplyMaker {
 public:
  ReplyMaker(Handler handler, RefusalWriter refusal);

  struct Reply {
    std::string bytes;
    bool close = false;  // the connection closes after this reply
    // For a streamed reply, whose bytes are its head only: where its pieces come from, and
    // whether they go as chunks (else as they are, until the connection closes).
    StreamSource stream;
    bool chunked = false;
  };
  // The handler's reply, framed for the request (HEAD, HTTP/1.0, Connection). A handler that
  // throws or makes a reply that cannot be sent (an informational status, a header that would
  // break the head, a stream with a status that carries no body) gives 500 instead, and the
  // connection closes. A streamed reply to HEAD is its head alone; to HTTP/1.0, a body ended by
  // closing the connection, since chunks are HTTP/1.1's.
  Reply answer(const Request& request) const;
  // A reply the server makes itself, with `fields` added; the connection always closes after it.
  std::string refusal(Refusal refusal, const Headers& fields = {}) const;

 private:
  Handler handler_;
  RefusalWriter refusal_writer_;
};

}  // namespace zavo::net
