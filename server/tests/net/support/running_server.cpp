/*
 * Runs a Server on a background thread for the length of a test. The constructor binds, starts
 * run() and returns only once the server reports that it is running, so stop() and clients can
 * follow at once.
 */
#include "support/running_server.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace zavo::net::testing {

void json_refusal(int status, std::string_view sentence, Response& response) {
  response.status = status;
  response.set_body(R"({"error":")" + std::string(sentence) + R"("})", "application/json");
}

RunningServer::RunningServer(Handler handler, Limits limits, RefusalWriter refusal)
    : server_(limits, std::move(handler), std::move(refusal)) {
  // Port 0 lets the system choose a free one.
  const auto port = server_.bind("127.0.0.1", 0);
  if (!port) {
    throw std::runtime_error("The test server could not listen on a loopback port.");
  }
  port_ = *port;
  thread_ = std::thread([this] { server_.run(); });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_.is_running() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server_.is_running()) {
    // The destructor does not run when a constructor throws, and destroying a joinable std::thread
    // ends the program.
    stop();
    throw std::runtime_error("The test server did not start.");
  }
}

void RunningServer::stop() {
  server_.stop();
  join();
}

void RunningServer::join() {
  // Makes repeated calls harmless, such as the destructor's after an explicit stop().
  if (thread_.joinable()) {
    thread_.join();
  }
}

}  // namespace zavo::net::testing
