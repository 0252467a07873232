#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/handler.h"
#include "net/limits.h"
#include "net/message.h"

namespace zavo::net {

// An HTTP/1.1 server: one I/O thread (the one calling run()) reads and parses every connection
// with epoll; a fixed pool of workers runs the handler for complete requests, first come, first
// served. A keep-alive connection between requests costs its socket and a little memory only.
class Server {
 public:
  Server(Limits limits, Handler handler, RefusalWriter refusal);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Stops and waits for run() to return.
  ~Server();

  // Listens on host:port before run(); port 0 picks a free port. The port listened on, or nothing
  // when it cannot be had (for example, another server holds it).
  std::optional<int> bind(const std::string& host, int port);
  // Answers until stop(); the calling thread runs the event loop. Returns at once without a
  // listener or after stop(): a stopped server stays stopped.
  void run();
  // Stops accepting, lets handlers already running finish (their replies are still sent), closes
  // every connection (cutting off open streams, whose producers then see them gone) and makes
  // run() return. From any thread, also from a handler; does not wait.
  void stop();
  // True once run() is accepting, until it begins to stop.
  bool is_running() const;

 private:
  class Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace zavo::net
