// The server's budget for request bodies over real connections: refused as busy when full, and
// whole again however the requests that held it end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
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
using testing::RawClient;
using testing::RunningServer;

constexpr std::size_t kBudget = 1000;

std::string head(std::string_view path, std::string_view fields) {
  return "POST " + std::string(path) + " HTTP/1.1\r\nHost: test\r\n" + std::string(fields) + "\r\n";
}

std::string post(std::string_view path, std::size_t size, std::string_view fields = "") {
  return head(path, std::string(fields) + "Content-Length: " + std::to_string(size) + "\r\n") +
         std::string(size, 'x');
}

// Answers with the size of the body it got; "/slow" takes a moment first.
void body_size(const Request& request, Response& response) {
  if (request.path == "/slow") {
    std::this_thread::sleep_for(50ms);
  }
  response.set_body(std::to_string(request.body.size()), "text/plain");
}

Limits budget_limits(std::chrono::milliseconds request_timeout = 10s) {
  Limits limits;
  limits.max_body_bytes = kBudget;
  limits.max_body_bytes_in_flight = kBudget;
  limits.max_uncounted_body_bytes = 0;
  limits.request_timeout = request_timeout;
  return limits;
}

std::optional<int> status_of(int port, const std::string& bytes) {
  RawClient client(port);
  if (!client.send(bytes)) {
    return std::nullopt;
  }
  const auto reply = client.read_reply();
  return reply ? std::optional<int>(reply->status) : std::nullopt;
}

// Whether a body as large as the whole budget gets through. What a request held comes back as
// the I/O thread sees it end, a moment after the client does, so a busy answer is asked again.
bool whole_budget_accepted(int port) {
  const auto give_up = std::chrono::steady_clock::now() + testing::kPatience;
  while (std::chrono::steady_clock::now() < give_up) {
    const auto status = status_of(port, post("/whole", kBudget));
    if (status != 503) {
      return status == 200;
    }
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(ServerBodyBudget, ABodyWithoutRoomIsRefusedAsBusyWhileSmallerOnesGoOn) {
  RunningServer server(body_size, budget_limits());
  RawClient holding(server.port());
  ASSERT_TRUE(holding.send(post("/upload", 600).substr(0, 100)));
  // The held body is counted once its head is read; a small request's answer shows that it was.
  ASSERT_EQ(status_of(server.port(), post("/small", 10)), 200);

  RawClient refused(server.port());
  ASSERT_TRUE(refused.send(post("/upload", 600)));
  const auto busy = refused.read_reply();
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->body,
            R"({"error":"The server is busy receiving other uploads. Try again in a minute."})");
  EXPECT_EQ(busy->header("Retry-After"), "60");
  EXPECT_EQ(busy->header("Connection"), "close");
  EXPECT_TRUE(refused.closed_within());

  // The small request's bytes come back only as the I/O thread takes its answer, which may be
  // after the client has read it, so what fits beside the held body leaves room for them too.
  EXPECT_EQ(status_of(server.port(), post("/fits", 390)), 200);
  ASSERT_TRUE(holding.send(post("/upload", 600).substr(100)));
  const auto finished = holding.read_reply();
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->body, "600");
  EXPECT_TRUE(whole_budget_accepted(server.port()));
}

TEST(ServerBodyBudget, ABodyCountsUntilItsHandlerIsDone) {
  std::promise<void> entered;
  std::promise<void> open;
  const std::shared_future<void> gate = open.get_future().share();
  RunningServer server(
      [&](const Request& request, Response& response) {
        if (request.path == "/wait") {
          entered.set_value();
          gate.wait();
        }
        body_size(request, response);
      },
      budget_limits());
  RawClient waiting(server.port());
  ASSERT_TRUE(waiting.send(post("/wait", 600)));
  entered.get_future().wait();
  EXPECT_EQ(status_of(server.port(), post("/upload", 600)), 503);
  open.set_value();
  const auto reply = waiting.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "600");
  EXPECT_TRUE(whole_budget_accepted(server.port()));
}

TEST(ServerBodyBudget, EveryWayARequestEndsGivesItsBodyBack) {
  struct Case {
    std::string name;
    // Plays one client against the server; the client may stay connected afterwards.
    std::function<void(std::unique_ptr<RawClient>&)> play;
  };
  const auto expect_reply = [](std::unique_ptr<RawClient>& client, int status) {
    const auto reply = client->read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, status);
  };
  const std::vector<Case> cases = {
      {"answered, the connection kept",
       [&](auto& client) {
         ASSERT_TRUE(client->send(post("/upload", kBudget)));
         expect_reply(client, 200);
       }},
      {"pipelined, each answered",
       [&](auto& client) {
         ASSERT_TRUE(client->send(post("/one", 400) + post("/two", 600) + post("/three", 1000)));
         expect_reply(client, 200);
         expect_reply(client, 200);
         expect_reply(client, 200);
       }},
      {"answered over HTTP/1.0, then closed",
       [&](auto& client) {
         std::string request = post("/upload", kBudget);
         request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
         ASSERT_TRUE(client->send(request));
         expect_reply(client, 200);
       }},
      {"the client gone half-way through its body",
       [](auto& client) {
         ASSERT_TRUE(client->send(post("/upload", kBudget).substr(0, 200)));
         client.reset();
       }},
      {"the client gone while its handler runs",
       [](auto& client) {
         ASSERT_TRUE(client->send(post("/slow", kBudget)));
         client.reset();
       }},
      {"the client gone while asked to go on",
       [](auto& client) {
         ASSERT_TRUE(client->send(head("/upload", "Expect: 100-continue\r\nContent-Length: " +
                                                      std::to_string(kBudget) + "\r\n")));
         client.reset();
       }},
      {"timed out half-way through its body",
       [&](auto& client) {
         ASSERT_TRUE(client->send(post("/upload", kBudget).substr(0, 200)));
         expect_reply(client, 408);
       }},
      {"refused as too large",
       [&](auto& client) {
         ASSERT_TRUE(client->send(post("/upload", kBudget + 1)));
         expect_reply(client, 413);
       }},
      {"refused for a broken chunk after others",
       [&](auto& client) {
         ASSERT_TRUE(client->send(head("/upload", "Transfer-Encoding: chunked\r\n") + "258\r\n" +
                                  std::string(600, 'x') + "\r\nzz\r\n"));
         expect_reply(client, 400);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunningServer server(body_size, budget_limits(300ms));
    auto client = std::make_unique<RawClient>(server.port());
    c.play(client);
    EXPECT_TRUE(whole_budget_accepted(server.port()));
  }
}

TEST(ServerBodyBudget, AnUploadRefusedAtItsHeadIsAnsweredWithoutItsBody) {
  Limits limits = budget_limits();
  limits.body_allowance = [](const Request& head) {
    BodyAllowance allowance{1 << 20};
    if (!head.header("Authorization")) {
      allowance.refused_at_head = Refusal{401, "Sign in first."};
    }
    return allowance;
  };
  RunningServer server(body_size, limits);
  RawClient client(server.port());
  ASSERT_TRUE(client.send(head("/upload", "Content-Length: 1000000\r\n")));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 401);
  EXPECT_EQ(reply->body, R"({"error":"Sign in first."})");
  EXPECT_EQ(reply->header("Connection"), "close");
  EXPECT_TRUE(client.closed_within());
  EXPECT_TRUE(whole_budget_accepted(server.port()));
}

}  // namespace
}  // namespace zavo::net
