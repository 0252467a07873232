/*
 * Checks the server's time limits against the real clock, using limits short enough to wait out.
 * The fixture gives each test a fresh server whose handler answers "/flood" with 16 MiB and other
 * paths with a short echo. The tests pause between bytes, between requests or before reading, then
 * check whether the server answers, closes or cuts off, and how soon.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/server.h"
#include "support/raw_client.h"
#include "support/running_server.h"

namespace zavo::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::RawClient;
using testing::RunningServer;

// The idle limit must stay more than 100 ms above this one. A test below rests for 400 ms, past
// the request limit but short of the idle limit of 500 ms.
constexpr auto kRequestTimeout = 300ms;
constexpr auto kIdleTimeout = 500ms;

class ServerTimeouts : public ::testing::Test {
 protected:
  static Limits short_limits() {
    Limits limits;
    limits.request_timeout = kRequestTimeout;
    limits.idle_timeout = kIdleTimeout;
    return limits;
  }

  RunningServer server_{[](const Request& request, Response& response) {
                          response.body = request.path == "/flood"
                                              ? std::string(16 << 20, 'F')
                                              : request.method + " " + request.path;
                        },
                        short_limits()};
};

// One byte goes out per 100 ms, so the 47-byte request would need over four seconds. Each byte
// arrives well within 300 ms of the last, so a 408 shows that the limit covers the whole request
// and does not restart with every byte.
TEST_F(ServerTimeouts, ADrippingRequestGets408AndIsClosed) {
  RawClient client(server_.port());
  const std::string request = "GET /drip HTTP/1.1\r\nHost: test\r\nX-Slow: yes\r\n\r\n";
  const auto first_byte = Clock::now();
  std::optional<testing::Reply> reply;
  for (std::size_t i = 0; i < request.size() && !reply; ++i) {
    if (!client.send(request.substr(i, 1))) {
      break;
    }
    // Serves as the pause between bytes and also notices an early reply, which ends the loop.
    reply = client.read_reply(100ms);
  }
  const auto waited = Clock::now() - first_byte;
  ASSERT_TRUE(reply) << "the dripping request was never cut off";
  EXPECT_EQ(reply->status, 408);
  EXPECT_EQ(reply->body, R"({"error":"That request took too long to arrive."})");
  EXPECT_EQ(reply->header("Connection"), "close");
  // The clock was read before the first byte was sent, so the measured time cannot fall short of
  // the server's own.
  EXPECT_GE(waited, kRequestTimeout);
  EXPECT_LT(waited, kRequestTimeout + 700ms);
  EXPECT_TRUE(client.closed_within());
}

TEST_F(ServerTimeouts, TheRequestTimerStartsAtTheFirstByte) {
  RawClient client(server_.port());
  // Idle for longer than a request may take, then a request well within its time.
  std::this_thread::sleep_for(kRequestTimeout + 100ms);
  ASSERT_TRUE(client.send("GET /late HTTP/1.1\r\n"));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(client.send("Host: test\r\n\r\n"));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "GET /late");
}

TEST_F(ServerTimeouts, AnIdleKeepAliveConnectionIsClosedSilently) {
  RawClient client(server_.port());
  ASSERT_TRUE(client.send("GET / HTTP/1.1\r\nHost: test\r\n\r\n"));
  ASSERT_TRUE(client.read_reply());
  const auto idle_since = Clock::now();
  EXPECT_TRUE(client.closed_within(kIdleTimeout + 1s));
  // The server may start its idle clock before this client has read the reply, so slightly less
  // than the full limit is accepted.
  EXPECT_GE(Clock::now() - idle_since, kIdleTimeout - 50ms);
  EXPECT_EQ(client.unread(), "") << "an idle connection closes without a reply";
}

TEST_F(ServerTimeouts, AReplyTheClientWillNotReadIsCutOff) {
  // The small receive buffer fills quickly, so the server's writes stall while the client sleeps.
  RawClient client(server_.port(), 4096);
  ASSERT_TRUE(client.send("GET /flood HTTP/1.1\r\nHost: test\r\n\r\n"));
  std::this_thread::sleep_for(kRequestTimeout + 300ms);
  EXPECT_TRUE(client.closed_within(5s));
  // Head and body together would exceed 16 MiB, so fewer bytes mean that the reply was cut short.
  EXPECT_LT(client.unread().size(), std::size_t{16} << 20);
}

}  // namespace
}  // namespace zavo::net
