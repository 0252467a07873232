/*
 * Drives a real Server over loopback sockets and checks what comes back on the wire: framing,
 * keep-alive, refusals, worker and connection limits, and shutdown. A test typically hands a
 * handler to RunningServer, sends hand-built request text through RawClient and compares the
 * parsed reply with what echo() would have written. Handlers run off the test's own thread, so
 * what they share with it is an atomic, a promise, or data set before the request is sent. Locals
 * that a handler captures are declared before the server, so the server is stopped and destroyed
 * while they still exist.
 */
#include "net/server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/raw_client.h"
#include "support/running_server.h"

namespace zavo::net {
namespace {

using namespace std::chrono_literals;
using testing::RawClient;
using testing::Reply;
using testing::RunningServer;

// Answers "<method> <path> <body>" and tells which client port asked.
void echo(const Request& request, Response& response) {
  // Two replies naming the same client port came over the same connection, which is how a test can
  // prove reuse.
  response.headers.add("X-Client-Port", std::to_string(request.remote_port));
  // The space before the body is written even when the body is empty, so expected texts for GET
  // end in a space, as in "GET /one ".
  response.set_body(request.method + " " + request.path + " " + request.body, "text/plain");
}

// Each field in `fields` must bring its own line ending, because the last "\r\n" added here is the
// blank line that ends the head. Anything appended to the result is therefore body, or the next
// pipelined request.
std::string request(std::string_view method, std::string_view path, std::string_view fields = "",
                    std::string_view version = "HTTP/1.1") {
  return std::string(method) + " " + std::string(path) + " " + std::string(version) +
         "\r\nHost: test\r\n" + std::string(fields) + "\r\n";
}

// The length is counted from the body, so the framing is right for any text: post("/b", "body")
// announces Content-Length: 4.
std::string post(std::string_view path, std::string_view body) {
  return request("POST", path, "Content-Length: " + std::to_string(body.size()) + "\r\n") +
         std::string(body);
}

// Must give the same shape as json_refusal(), which writes the replies this is compared with. The
// sentence goes in unescaped, so it may hold no quotes or backslashes.
std::string json_error(std::string_view sentence) {
  return R"({"error":")" + std::string(sentence) + R"("})";
}

TEST(Server, KeepsTheConnectionForTheNextRequest) {
  RunningServer server(echo);
  RawClient client(server.port());
  ASSERT_TRUE(client.connected());
  for (const std::string path : {"/one", "/two", "/three"}) {
    ASSERT_TRUE(client.send(request("GET", path)));
    const auto reply = client.read_reply();
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "GET " + path + " ");
    EXPECT_EQ(reply->header("X-Client-Port"), std::to_string(client.local_port()));
    // HTTP/1.1 connections persist by default, so the server has nothing to announce.
    EXPECT_EQ(reply->header("Connection"), std::nullopt);
    EXPECT_EQ(reply->header("Content-Type"), "text/plain");
  }
  // Silence alone would not show this: closed_within() is false only if the wait ran out with the
  // connection still open.
  EXPECT_FALSE(client.closed_within(50ms));
}

TEST(Server, AnswersPipelinedRequestsInOrder) {
  RunningServer server([](const Request& request, Response& response) {
    // Delaying the first of the three gives the later ones time to overtake it if the server
    // handled them side by side.
    if (request.path == "/slow") {
      std::this_thread::sleep_for(30ms);
    }
    echo(request, response);
  });
  RawClient client(server.port());
  // The extra "\r\n" after the POST body is a stray blank line that the server has to skip before
  // it reads the third request line.
  ASSERT_TRUE(
      client.send(request("GET", "/slow") + post("/b", "body") + "\r\n" + request("GET", "/c")));
  for (const std::string expected : {"GET /slow ", "POST /b body", "GET /c "}) {
    const auto reply = client.read_reply();
    ASSERT_TRUE(reply) << expected;
    EXPECT_EQ(reply->body, expected);
  }
}

TEST(Server, AnswersHeadWithTheLengthButNoBody) {
  std::atomic<bool> handler_saw_head = false;
  RunningServer server([&](const Request& request, Response& response) {
    // The handler must see HEAD itself, not a GET put in its place. Once true, the flag stays true
    // when the GET behind it arrives.
    handler_saw_head = handler_saw_head || request.method == "HEAD";
    echo(request, response);
  });
  RawClient client(server.port());
  // The GET behind it would be read wrongly if the HEAD reply carried a body.
  ASSERT_TRUE(client.send(request("HEAD", "/page") + request("GET", "/after")));
  // Passing true stops read_reply() from waiting for the announced bytes, or from taking the start
  // of the next reply as this one's body.
  const auto head = client.read_reply(testing::kPatience, true);
  ASSERT_TRUE(head);
  // The length is that of the body a GET-like answer would have had: "HEAD /page " is 11 bytes.
  EXPECT_EQ(head->header("Content-Length"), std::to_string(std::string("HEAD /page ").size()));
  EXPECT_EQ(head->body, "");
  const auto after = client.read_reply();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, "GET /after ");
  EXPECT_TRUE(handler_saw_head);
}

TEST(Server, ClosesHttp10ConnectionsUnlessAskedToKeepThem) {
  RunningServer server(echo);
  {
    RawClient client(server.port());
    // No Host field is sent, since HTTP/1.0 does not require one.
    ASSERT_TRUE(client.send("GET /old HTTP/1.0\r\n\r\n"));
    const auto reply = client.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "GET /old ");
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(client.closed_within());
  }
  {
    RawClient client(server.port());
    // The second round is what proves reuse; one reply with the right header could still be
    // followed by a close.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(client.send("GET /kept HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
      const auto reply = client.read_reply();
      ASSERT_TRUE(reply) << i;
      // An HTTP/1.0 client assumes the connection will close, so keeping it has to be said in the
      // reply.
      EXPECT_EQ(reply->header("Connection"), "keep-alive");
    }
    EXPECT_FALSE(client.closed_within(50ms));
  }
}

// The wish to close can come from the request's Connection field or from the one the handler sets
// on its response. Both must end the same way: a normal 200, then the close.
TEST(Server, ClosesWhenTheClientOrTheHandlerAsks) {
  RunningServer server([](const Request& request, Response& response) {
    echo(request, response);
    if (request.path == "/bye") {
      response.headers.set("Connection", "close");
    }
  });
  for (const std::string& sent :
       {request("GET", "/x", "Connection: close\r\n"), request("GET", "/bye")}) {
    SCOPED_TRACE(sent);
    RawClient client(server.port());
    ASSERT_TRUE(client.send(sent));
    const auto reply = client.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The handler's own field and the server's must not both go out, so the count is checked as
    // well as the value.
    EXPECT_EQ(reply->headers.count("Connection"), 1u);
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(client.closed_within());
  }
}

TEST(Server, InvitesTheBodyWith100Continue) {
  Limits limits;
  // Small enough that the second client can go over it by a single byte, with a Content-Length of
  // 65.
  limits.max_body_bytes = 64;
  RunningServer server(echo, limits);
  RawClient client(server.port());
  ASSERT_TRUE(
      client.send(request("POST", "/upload", "Expect: 100-continue\r\nContent-Length: 5\r\n")));
  // The body is held back until this interim reply arrives. read_reply() treats a status below 200
  // as having no body, so the final reply is still to be read afterwards.
  const auto go_on = client.read_reply();
  ASSERT_TRUE(go_on);
  EXPECT_EQ(go_on->status, 100);
  ASSERT_TRUE(client.send("hello"));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "POST /upload hello");

  RawClient too_big(server.port());
  ASSERT_TRUE(
      too_big.send(request("POST", "/upload", "Expect: 100-continue\r\nContent-Length: 65\r\n")));
  // Only the head has been sent, so the refusal must come from the announced length, without an
  // invitation to send the body.
  const auto refused = too_big.read_reply();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  EXPECT_TRUE(too_big.closed_within());
}

// Covers three ways a handler can fail: it throws, it leaves an informational status that cannot
// be a final answer, or it sets a header value with line breaks in it. Each must give the same
// complete 500 and a close.
TEST(Server, Answers500AndClosesWhenTheHandlerFails) {
  RunningServer server([](const Request& request, Response& response) {
    if (request.path == "/throws") {
      // This text must stay on the server; the exact comparison of the body below would catch it
      // leaking into the reply.
      throw std::runtime_error("the store is gone");
    }
    if (request.path == "/informational") {
      response.status = 103;
      return;
    }
    // A value copied from the request must not be able to forge header fields.
    response.headers.set("Location", std::string(request.param("next").value_or("")));
  });
  // The last path decodes to "/", a line break and "X-Evil: 1". Written out raw, that value would
  // end the Location line and start a field of its own.
  for (const std::string path :
       {"/throws", "/informational", "/redirect?next=%2F%0D%0AX-Evil:%201"}) {
    SCOPED_TRACE(path);
    RawClient client(server.port());
    ASSERT_TRUE(client.send(request("GET", path)));
    const auto reply = client.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body,
              json_error("Something went wrong on ZAVO ONE's side. Try again in a minute."));
    EXPECT_EQ(reply->header("Content-Type"), "application/json");
    EXPECT_FALSE(reply->headers.has("X-Evil"));
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(client.closed_within());
  }
}

TEST(Server, RefusesUnreadableRequestsInTheApplicationsFormatAndCloses) {
  struct Case {
    std::string sent;
    int status;
    std::string sentence;
  };
  // The two Content-Length fields agree, yet the request is still refused. In the last case the
  // version is the only thing wrong.
  const Case cases[] = {
      {request("POST", "/", "Content-Length: 1\r\nContent-Length: 1\r\n") + "x", 400,
       "That request could not be read."},
      {request("POST", "/", "Content-Encoding: gzip\r\nContent-Length: 1\r\n") + "x", 415,
       "Send the request body without compression."},
      {request("GET", "/", "", "HTTP/2.0"), 505, "Only HTTP/1.0 and HTTP/1.1 are spoken here."},
  };
  // Stays at zero only if the refused requests and the valid ones sent behind them are all kept
  // from the handler.
  std::atomic<int> handled = 0;
  RunningServer server([&](const Request&, Response&) { ++handled; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    RawClient client(server.port());
    // A valid request behind the refused one must not be answered.
    ASSERT_TRUE(client.send(c.sent + request("GET", "/next")));
    const auto reply = client.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->body, json_error(c.sentence));
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(client.closed_within());
    // closed_within() has gathered whatever came after the first reply, so an empty buffer shows
    // that "/next" got no answer.
    EXPECT_EQ(client.unread(), "");
  }
  EXPECT_EQ(handled, 0);
}

TEST(Server, GivesTheHandlerTheDecodedRequestAndBothEnds) {
  // Carries a copy of the request to the test thread. A promise can be set only once, so this
  // server must be sent exactly one request.
  std::promise<Request> seen;
  RunningServer server([&](const Request& request, Response&) { seen.set_value(request); });
  RawClient client(server.port());
  ASSERT_TRUE(client.send(post("/v1/caf%C3%A9?who=Zo%C3%AB+M&x=1", "{}")));
  ASSERT_TRUE(client.read_reply());
  const Request request = seen.get_future().get();
  // The path is percent-decoded to raw UTF-8 bytes, and in the query "+" also becomes a space:
  // "Zo%C3%AB+M" gives "Zo\xC3\xAB M".
  EXPECT_EQ(request.path, "/v1/caf\xC3\xA9");
  EXPECT_EQ(request.param("who"), "Zo\xC3\xAB M");
  EXPECT_EQ(request.body, "{}");
  // The field was sent as "Host", so this lookup also shows that names match without regard to
  // case.
  EXPECT_EQ(request.header("host"), "test");
  EXPECT_EQ(request.remote_address, "127.0.0.1");
  EXPECT_EQ(request.remote_port, client.local_port());
  EXPECT_EQ(request.local_address, "127.0.0.1");
  EXPECT_EQ(request.local_port, server.port());
}

TEST(Server, SharesFewWorkersAmongManyConnections) {
  constexpr std::size_t kWorkers = 2;
  constexpr int kClients = 12;
  Limits limits;
  limits.workers = kWorkers;
  std::atomic<int> running = 0;
  std::atomic<int> most_at_once = 0;
  RunningServer server(
      [&](const Request& request, Response& response) {
        // Counts this handler among those running now and raises the recorded peak if needed. When
        // the exchange fails, `seen` is reloaded with the current peak, so the loop ends once the
        // peak is at least `now`. With a peak of 1 and `now` at 2, it stores 2.
        const int now = ++running;
        for (int seen = most_at_once;
             now > seen && !most_at_once.compare_exchange_weak(seen, now);) {
        }
        // Keeps each handler busy long enough for another worker to overlap with it; without the
        // pause the peak might stay at 1.
        std::this_thread::sleep_for(10ms);
        --running;
        echo(request, response);
      },
      limits);
  // RawClient objects are held by pointer, so growing the vector does not need to move them.
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(clients.back()->send(request("GET", "/" + std::to_string(i))));
  }
  // Reading starts only after all twelve requests are out, so they compete for the two workers.
  // The number in the path shows that each reply went to the connection that asked.
  for (int i = 0; i < kClients; ++i) {
    const auto reply = clients[static_cast<std::size_t>(i)]->read_reply();
    ASSERT_TRUE(reply) << i;
    EXPECT_EQ(reply->body, "GET /" + std::to_string(i) + " ");
  }
  // Equality checks both sides: no more than two handlers ran at once, and both workers were in
  // use.
  EXPECT_EQ(most_at_once, static_cast<int>(kWorkers));
}

TEST(Server, WritesALargeReplyWholeAndKeepsTheConnection) {
  // At 8 MiB this is far more than a socket normally takes in one write, so the server has to
  // carry on after partial writes.
  const std::string large(8 << 20, 'L');
  RunningServer server([&](const Request& request, Response& response) {
    response.body = request.path == "/large" ? large : "small";
  });
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("GET", "/large") + request("GET", "/small")));
  const auto first = client.read_reply(10s);
  ASSERT_TRUE(first);
  // Compared inside EXPECT_TRUE so that a failure prints the size received, not megabytes of text.
  EXPECT_TRUE(first->body == large) << "got " << first->body.size() << " bytes";
  const auto second = client.read_reply();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "small");
}

TEST(Server, DoesNotShareItsPort) {
  RunningServer first(echo);
  Server second({}, echo, {});
  // If two servers could listen on one port, a client meant for the first might reach the second.
  // The request below then checks that the failed bind did not disturb the first server.
  EXPECT_EQ(second.bind("127.0.0.1", first.port()), std::nullopt);

  RawClient client(first.port());
  ASSERT_TRUE(client.send(request("GET", "/still-mine")));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "GET /still-mine ");
}

TEST(Server, EvictsTheLongestIdleConnectionAtTheLimit) {
  Limits limits;
  limits.max_connections = 2;
  RunningServer server(echo, limits);
  RawClient oldest(server.port());
  RawClient newer(server.port());
  // One after the other, with a pause between, so that `oldest` is surely filed as idle before
  // `newer`.
  for (RawClient* client : {&oldest, &newer}) {
    ASSERT_TRUE(client->send(request("GET", "/")));
    ASSERT_TRUE(client->read_reply());
    // A worker sends the reply before it hands the connection back to be filed as idle.
    std::this_thread::sleep_for(20ms);
  }
  // The third connection where two are allowed, so room has to be made for it.
  RawClient newest(server.port());
  ASSERT_TRUE(newest.send(request("GET", "/newest")));
  const auto reply = newest.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "GET /newest ");
  EXPECT_TRUE(oldest.closed_within());
  // Eviction sends nothing: a reply no request asked for could be taken as the answer to the
  // client's next one.
  EXPECT_EQ(oldest.unread(), "");

  ASSERT_TRUE(newer.send(request("GET", "/newer")));
  EXPECT_TRUE(newer.read_reply());
}

TEST(Server, AtTheLimitWithNoneIdleWaitsForOneToFreeUp) {
  Limits limits;
  limits.max_connections = 1;
  std::promise<void> release;
  // A shared future can be waited on through a const reference, and waiting does not use it up.
  const auto released = release.get_future().share();
  RunningServer server(
      [&](const Request& request, Response& response) {
        if (request.path == "/hold") {
          released.wait();
        }
        echo(request, response);
      },
      limits);
  RawClient holder(server.port());
  ASSERT_TRUE(holder.send(request("GET", "/hold")));
  std::this_thread::sleep_for(50ms);  // the holder's request reaches its handler

  // The kernel can complete the connection and take the bytes before the server accepts it, so a
  // successful send proves nothing about the limit.
  RawClient waiting(server.port());
  ASSERT_TRUE(waiting.send(request("GET", "/waiting")));
  EXPECT_FALSE(waiting.read_reply(200ms)) << "answered past the connection limit";

  release.set_value();
  const auto held = holder.read_reply();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->body, "GET /hold ");
  const auto reply = waiting.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "GET /waiting ");
  // With room for one connection, the holder had to go, once it was idle, before the waiting
  // client could be served.
  EXPECT_TRUE(holder.closed_within());
}

// Has one connection in each state that stop() may meet: idle after a reply, halfway through a
// request head, and inside a running handler.
TEST(Server, StopsPromptlyWithConnectionsOpenAndFinishesRunningHandlers) {
  std::promise<void> handler_started;
  RunningServer server([&](const Request& request, Response& response) {
    if (request.path == "/slow") {
      handler_started.set_value();
      std::this_thread::sleep_for(100ms);
    }
    echo(request, response);
  });
  RawClient idle(server.port());
  ASSERT_TRUE(idle.send(request("GET", "/")));
  ASSERT_TRUE(idle.read_reply());
  RawClient partial(server.port());
  ASSERT_TRUE(partial.send("GET /half HTTP/1.1\r\nHo"));
  RawClient slow(server.port());
  ASSERT_TRUE(slow.send(request("GET", "/slow")));
  // Without this wait, stop() could come before the slow request reached its handler, and no reply
  // would then be owed.
  handler_started.get_future().wait();

  const auto started = std::chrono::steady_clock::now();
  server.stop();
  // Far longer than the 100 ms the handler needs, but short enough to notice a stop that sits out
  // idle or half-sent connections.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_FALSE(server.server().is_running());

  const auto reply = slow.read_reply();
  ASSERT_TRUE(reply) << "a handler already running finishes and its reply is sent";
  EXPECT_EQ(reply->body, "GET /slow ");
  for (RawClient* client : {&idle, &partial, &slow}) {
    EXPECT_TRUE(client->closed_within());
  }
  EXPECT_FALSE(RawClient(server.port()).connected()) << "still accepting after stop()";
}

TEST(Server, AHandlerMayStopTheServer) {
  Server* running = nullptr;
  RunningServer server([&](const Request& request, Response& response) {
    // Calls Server::stop(), not RunningServer::stop(), which would also join the thread that run()
    // is on.
    running->stop();
    echo(request, response);
  });
  // The handler reads this pointer, so it must be set before the request is sent.
  running = &server.server();
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("GET", "/stop")));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "GET /stop ");
  // Joins on another thread so that the wait for run() to return can be given a time limit.
  auto joined = std::async(std::launch::async, [&server] { server.join(); });
  EXPECT_EQ(joined.wait_for(2s), std::future_status::ready);
}

TEST(Server, EndsWithoutHangingWhenItNeverRan) {
  // The whole sequence runs on its own thread, so a destructor or run() that blocks shows up as a
  // timeout here.
  auto finished = std::async(std::launch::async, [] {
    { Server never_bound({}, echo, {}); }
    {
      Server bound({}, echo, {});
      EXPECT_TRUE(bound.bind("127.0.0.1", 0));
    }
    // Stopped before it ran: run() returns at once.
    Server stopped({}, echo, {});
    EXPECT_TRUE(stopped.bind("127.0.0.1", 0));
    stopped.stop();
    stopped.run();
    EXPECT_FALSE(stopped.is_running());
  });
  EXPECT_EQ(finished.wait_for(2s), std::future_status::ready);
}

}  // namespace
}  // namespace zavo::net
