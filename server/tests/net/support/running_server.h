#pragma once

#include <string_view>
#include <thread>

#include "net/server.h"

namespace zavo::net::testing {

// Server-made replies in the product's own shape: {"error":"<sentence>"}.
void json_refusal(int status, std::string_view sentence, Response& response);

// A Server on a free loopback port, running on its own thread until stop() or destruction.
class RunningServer {
 public:
  explicit RunningServer(Handler handler, Limits limits = {}, RefusalWriter refusal = json_refusal);
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;
  ~RunningServer() { stop(); }

  int port() const { return port_; }
  Server& server() { return server_; }
  // Asks the server to stop and waits for run() to return.
  void stop();
  // Waits for run() to return without asking it to stop.
  void join();

 private:
  Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace zavo::net::testing
