#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/server.h"
#include "support/raw_client.h"
#include "support/running_server.h"

namespace zavo::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::RawClient;
using testing::RunningServer;

void echo(const Request& request, Response& response) {
  response.body = request.path;
}

const std::string kRequest = "GET /fresh HTTP/1.1\r\nHost: test\r\n\r\n";

// How long a request on a new connection takes to be answered.
Clock::duration time_fresh_request(int port) {
  const auto started = Clock::now();
  RawClient client(port);
  if (!client.send(kRequest) || !client.read_reply()) {
    ADD_FAILURE() << "the fresh request was not answered";
  }
  return Clock::now() - started;
}

// Raises the descriptor limit as far as allowed; how many connections (each with a client and a
// server socket in this process) fit under it, at most `wanted`.
std::size_t connections_that_fit(std::size_t wanted) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  constexpr rlim_t kSpare = 64;
  const auto fit =
      limit.rlim_cur > kSpare * 2 ? static_cast<std::size_t>((limit.rlim_cur - kSpare) / 2) : 0;
  if (fit < wanted) {
    std::cout << "Only " << fit << " connections fit under this machine's descriptor limit of "
              << limit.rlim_cur << "; testing with that many instead of " << wanted << ".\n";
    return fit;
  }
  return wanted;
}

TEST(ServerLoad, ThousandsOfIdleConnectionsDelayNoOne) {
  const std::size_t count = connections_that_fit(2000);
  RunningServer server(echo);
  std::vector<std::unique_ptr<RawClient>> idle;
  idle.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto client = std::make_unique<RawClient>(server.port());
    // Each connection has been used once and now waits as a keep-alive connection.
    ASSERT_TRUE(client->connected() && client->send(kRequest) && client->read_reply())
        << "connection " << i;
    idle.push_back(std::move(client));
  }
  EXPECT_LT(time_fresh_request(server.port()), 1s);

  // The idle ones are still served too.
  for (const std::size_t i : {std::size_t{0}, count / 2, count - 1}) {
    ASSERT_TRUE(idle[i]->send(kRequest));
    EXPECT_TRUE(idle[i]->read_reply()) << "connection " << i;
  }
}

TEST(ServerLoad, SlowDrippingConnectionsDelayNoOne) {
  RunningServer server(echo);
  std::vector<std::unique_ptr<RawClient>> drippers;
  for (int i = 0; i < 8; ++i) {
    drippers.push_back(std::make_unique<RawClient>(server.port()));
  }
  const std::string head =
      "GET /drip HTTP/1.1\r\nHost: test\r\nX-Padding: " + std::string(100, 'p');
  std::atomic<bool> done = false;
  std::thread drip([&] {
    for (std::size_t at = 0; at < head.size() && !done; ++at) {
      for (auto& dripper : drippers) {
        dripper->send(head.substr(at, 1));
      }
      std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(250ms);  // every dripper has begun a request
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(time_fresh_request(server.port()), 1s) << "request " << i;
  }
  done = true;
  drip.join();
}

}  // namespace
}  // namespace zavo::net
