/*
 * Exercises streamed replies over real loopback connections: a handler opens a stream and returns,
 * then the test pushes pieces while a raw client reads what arrives. StreamingServer's handler
 * hands each sink to OpenStreams, and next() passes it on to the test, so holding a sink proves
 * that the handler ran. The tests then end the stream by finishing it, letting it go, stalling,
 * leaving or stopping the server. They check both sides of it: the bytes and the closing that the
 * client sees, and what gone() and push() tell the producer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/server.h"
#include "net/stream.h"
#include "support/raw_client.h"
#include "support/running_server.h"

namespace zavo::net {
namespace {

using namespace std::chrono_literals;
using testing::RawClient;
using testing::RunningServer;

// The sinks of streamed replies whose handlers have returned, in the order they were opened, for
// the test to feed from its own threads.
class OpenStreams {
 public:
  void add(StreamSink sink) {
    {
      const std::lock_guard lock(mutex_);
      sinks_.push_back(std::move(sink));
    }
    // Notified after the lock is released, so a woken next() can take the mutex at once.
    added_.notify_all();
  }
  // The next stream opened, or nothing when none opens within the patience of a test.
  std::optional<StreamSink> next() {
    std::unique_lock lock(mutex_);
    // The predicate is checked before any waiting, so a stream added before this call is returned
    // at once, and a wake-up that finds the queue empty goes back to waiting until the deadline.
    if (!added_.wait_for(lock, testing::kPatience, [this] { return !sinks_.empty(); })) {
      return std::nullopt;
    }
    // Moved out and popped so that the queue keeps no sink of its own: the stream is cut off only
    // when its last sink goes, and a leftover copy would hide that.
    auto sink = std::move(sinks_.front());
    sinks_.pop_front();
    return sink;
  }

 private:
  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<StreamSink> sinks_;
};

// "/stream" answers with a stream handed to the test; anything else with "plain <path>".
class StreamingServer {
 public:
  explicit StreamingServer(Limits limits = {})
      : server_(
            [this](const Request& request, Response& response) {
              if (request.path == "/stream") {
                // The handler returns right away while the sink lives on in streams_, so the reply
                // stays open until the test finishes the stream or lets it go.
                streams_.add(response.stream("application/x-ndjson"));
                return;
              }
              // Counted before the body is set, so a client that has read a plain reply can rely
              // on the count including it.
              ++plain_answered_;
              response.set_body("plain " + request.path, "text/plain");
            },
            limits) {}

  int port() const { return server_.port(); }
  OpenStreams& streams() { return streams_; }
  int plain_answered() const { return plain_answered_; }
  void stop() { server_.stop(); }

 private:
  // The handler uses both of these from a worker thread, so they are declared before server_: they
  // exist before it starts and are destroyed only after it.
  OpenStreams streams_;
  std::atomic<int> plain_answered_ = 0;
  RunningServer server_;
};

// Builds a request without a body. With no Content-Length or Transfer-Encoding, even a POST ends
// at its blank line, so requests can be joined into one string to pipeline them.
std::string request(std::string_view method, std::string_view path,
                    std::string_view version = "HTTP/1.1") {
  return std::string(method) + " " + std::string(path) + " " + std::string(version) +
         "\r\nHost: test\r\n\r\n";
}

// Pushes until the sink says its client is gone, pausing between pushes so the I/O thread can
// notice a closed socket; false when it never does within the patience of a test.
bool push_until_gone(const StreamSink& sink, std::string_view piece) {
  const auto give_up = std::chrono::steady_clock::now() + testing::kPatience;
  while (sink.push(piece)) {
    if (std::chrono::steady_clock::now() > give_up) {
      return false;
    }
    std::this_thread::sleep_for(1ms);
  }
  // A refused push ends the loop, but the sink must also report its client as gone for this to
  // succeed.
  return sink.gone();
}

TEST(ServerStream, SendsEachPieceAsItIsPushedFromAnotherThread) {
  StreamingServer server;
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("POST", "/stream")));
  auto sink = server.streams().next();
  ASSERT_TRUE(sink);

  const std::vector<std::string> pieces = {"{\"step\":1}\n", "{\"step\":2}\n",
                                           std::string(100'000, 'x')};
  // One promise per piece: the client fulfils read[i] after reading chunk i, and the producer
  // waits for that before it pushes piece i + 1.
  std::vector<std::promise<void>> read(pieces.size());
  // Each piece is pushed only once the client has read the one before it, so none can be held
  // back and sent together with the next.
  std::thread producer([&] {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_TRUE(sink->push(pieces[i]));
      read[i].get_future().wait();
    }
    sink->finish();
  });
  const auto head = client.read_head();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->header("Transfer-Encoding"), "chunked");
  EXPECT_EQ(head->header("Content-Type"), "application/x-ndjson");
  // The length is unknown when the head goes out, so chunks mark the end instead. HTTP/1.1
  // connections persist by default, so no Connection field is needed either.
  EXPECT_FALSE(head->headers.has("Content-Length"));
  EXPECT_FALSE(head->headers.has("Connection"));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto chunk = client.read_chunk();
    EXPECT_EQ(chunk, pieces[i]) << i;
    read[i].set_value();
  }
  // A chunk of size zero is read as an empty string, which differs from the empty optional of a
  // timeout or a malformed chunk.
  EXPECT_EQ(client.read_chunk(), "") << "the last chunk ends the reply";
  producer.join();
  EXPECT_EQ(client.unread(), "");
}

TEST(ServerStream, HoldsNoWorkerWhileItWaitsForPieces) {
  constexpr int kStreams = 5;
  Limits limits;
  // With a single worker, a stream that kept it after its handler returned would block the next
  // request, and next() would already come back empty for stream 1.
  limits.workers = 1;
  StreamingServer server(limits);
  std::vector<std::unique_ptr<RawClient>> clients;
  std::vector<StreamSink> sinks;
  for (int i = 0; i < kStreams; ++i) {
    clients.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(clients.back()->send(request("POST", "/stream")));
    auto sink = server.streams().next();
    ASSERT_TRUE(sink) << "stream " << i << " never reached the one worker";
    sinks.push_back(std::move(*sink));
    ASSERT_TRUE(clients.back()->read_head()) << i;
  }
  RawClient plain(server.port());
  ASSERT_TRUE(plain.send(request("GET", "/while-streaming")));
  const auto answered = plain.read_reply();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->body, "plain /while-streaming");

  // Every stream gets its piece before any client reads one, and each piece carries its stream's
  // number, so a piece sent to the wrong connection would show.
  for (int i = 0; i < kStreams; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ASSERT_TRUE(sinks[index].push("piece " + std::to_string(i)));
    sinks[index].finish();
  }
  for (int i = 0; i < kStreams; ++i) {
    auto& client = *clients[static_cast<std::size_t>(i)];
    EXPECT_EQ(client.read_chunk(), "piece " + std::to_string(i));
    EXPECT_EQ(client.read_chunk(), "");
  }
}

TEST(ServerStream, KeepsTheConnectionAfterAStreamAndAnswersPipelinedRequestsInTurn) {
  StreamingServer server;
  RawClient client(server.port());
  // Both requests go out in one send, so the GET is on its way to the server while the stream is
  // still open.
  ASSERT_TRUE(client.send(request("POST", "/stream") + request("GET", "/after")));
  auto sink = server.streams().next();
  ASSERT_TRUE(sink);
  ASSERT_TRUE(client.read_head());
  ASSERT_TRUE(sink->push("first"));
  EXPECT_EQ(client.read_chunk(), "first");
  EXPECT_EQ(server.plain_answered(), 0) << "the pipelined request jumped the stream";
  sink->finish();
  EXPECT_EQ(client.read_chunk(), "");
  const auto after = client.read_reply();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, "plain /after");

  // And the connection goes on to another stream.
  ASSERT_TRUE(client.send(request("POST", "/stream")));
  auto second = server.streams().next();
  ASSERT_TRUE(second);
  ASSERT_TRUE(client.read_head());
  ASSERT_TRUE(second->push("again"));
  second->finish();
  EXPECT_EQ(client.read_chunk(), "again");
  EXPECT_EQ(client.read_chunk(), "");
  // The reply was complete, so this waits out the full 50 ms and returns false because no end of
  // the connection arrives.
  EXPECT_FALSE(client.closed_within(50ms));
}

TEST(ServerStream, SendsHttp10ClientsTheBodyAsItIsUntilTheConnectionCloses) {
  StreamingServer server;
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("POST", "/stream", "HTTP/1.0")));
  auto sink = server.streams().next();
  ASSERT_TRUE(sink);
  const auto head = client.read_head();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  // HTTP/1.0 has no chunked encoding, so closing the connection is the only sign that a body of
  // unknown length is complete.
  EXPECT_EQ(head->header("Connection"), "close");
  EXPECT_FALSE(head->headers.has("Transfer-Encoding"));
  EXPECT_FALSE(head->headers.has("Content-Length"));
  ASSERT_TRUE(sink->push("one\n"));
  ASSERT_TRUE(sink->push("two\n"));
  sink->finish();
  EXPECT_TRUE(client.closed_within());
  // closed_within() has read everything up to the end into the client's buffer, so this compares
  // the whole body, without any chunk framing. It has to come after that call.
  EXPECT_EQ(client.unread(), "one\ntwo\n");
}

TEST(ServerStream, DropsAClientThatStopsReadingAndTellsTheProducer) {
  Limits limits;
  // Four pieces of 16 KiB fill this bound. The small receive buffer of the client lets the unsent
  // bytes pile up sooner.
  limits.max_stream_unsent_bytes = 64 * 1024;
  StreamingServer server(limits);
  RawClient stalled(server.port(), 4096);
  ASSERT_TRUE(stalled.send(request("POST", "/stream")));
  auto sink = server.streams().next();
  ASSERT_TRUE(sink);
  // Once the socket's buffers are full, what is pushed stays unwritten until it passes the bound.
  const std::string piece(16 * 1024, 'p');
  std::size_t pushed = 0;
  // The second condition is only a stop at 256 MiB, so that a server that never drops the client
  // fails the check below instead of looping on.
  while (sink->push(piece) && pushed < (256u << 20)) {
    pushed += piece.size();
  }
  EXPECT_TRUE(sink->gone()) << "still taking pieces after " << pushed << " bytes";
  EXPECT_FALSE(sink->push(piece)) << "pieces after the drop are dropped too";
  sink->finish();
  EXPECT_TRUE(stalled.closed_within());

  // Dropping one client must leave the server able to answer others.
  RawClient next(server.port());
  ASSERT_TRUE(next.send(request("GET", "/still-answering")));
  EXPECT_TRUE(next.read_reply());
}

TEST(ServerStream, DropsAClientWhoseWritesMakeNoProgressWithinTheWriteTimeout) {
  Limits limits;
  // Kept short because the stalled write has to run into it before the stream ends.
  limits.request_timeout = 200ms;
  limits.max_stream_unsent_bytes = 256 << 20;
  StreamingServer server(limits);
  RawClient stalled(server.port(), 4096);
  ASSERT_TRUE(stalled.send(request("POST", "/stream")));
  auto sink = server.streams().next();
  ASSERT_TRUE(sink);
  // Far more than the sockets' buffers hold and far less than the bound: only the write timer can
  // end this stream.
  ASSERT_TRUE(sink->push(std::string(32 << 20, 'w')));
  const auto give_up = std::chrono::steady_clock::now() + testing::kPatience;
  // Only looks at gone() and pushes nothing more, so the drop comes from time passing and not from
  // added bytes.
  while (!sink->gone() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(sink->gone());
  EXPECT_TRUE(stalled.closed_within());
}

TEST(ServerStream, TellsTheProducerWhenTheClientLeaves) {
  StreamingServer server;
  std::optional<StreamSink> sink;
  {
    RawClient leaving(server.port());
    ASSERT_TRUE(leaving.send(request("POST", "/stream")));
    sink = server.streams().next();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(leaving.read_head());
    ASSERT_TRUE(sink->push("seen"));
    // Reading a piece first makes sure that the client leaves in the middle of a working stream,
    // not before it began.
    EXPECT_EQ(leaving.read_chunk(), "seen");
  }
  EXPECT_TRUE(push_until_gone(*sink, "after the client left"));
  sink->finish();

  RawClient next(server.port());
  ASSERT_TRUE(next.send(request("GET", "/still-answering")));
  EXPECT_TRUE(next.read_reply());
}

TEST(ServerStream, CutsTheReplyOffWhenTheProducerLetsGoUnfinished) {
  StreamingServer server;
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("POST", "/stream")));
  {
    // This is the only sink of the stream, so the end of the block lets go of it without finish().
    auto sink = server.streams().next();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(sink->push("partial"));
  }
  ASSERT_TRUE(client.read_head());
  EXPECT_TRUE(client.closed_within());
  // "0\r\n\r\n" is the chunk that ends a chunked reply. Its absence is what tells a client that
  // the body was cut short.
  EXPECT_EQ(client.unread().find("0\r\n\r\n"), std::string::npos)
      << "a cut-off reply must not look complete: " << client.unread();
}

TEST(ServerStream, StoppingTheServerCutsOpenStreamsOff) {
  StreamingServer server;
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("POST", "/stream")));
  auto sink = server.streams().next();
  ASSERT_TRUE(sink);
  ASSERT_TRUE(client.read_head());
  server.stop();
  // Checked without waiting: the sink must know by the time stop() returns.
  EXPECT_TRUE(sink->gone());
  EXPECT_FALSE(sink->push("after the stop"));
  sink->finish();
  EXPECT_TRUE(client.closed_within());
  // Nothing was pushed, so any bytes here, even the last chunk alone, would pass the cut-off
  // stream as a complete reply.
  EXPECT_EQ(client.unread(), "");
}

TEST(ServerStream, AnswersHeadWithTheHeadAloneAndTellsTheProducer) {
  StreamingServer server;
  RawClient client(server.port());
  // The POST behind the HEAD shows where the HEAD reply ends. A stray "0\r\n\r\n" after it would
  // be taken for the next head, fail to parse and make the second read_head() come back empty.
  ASSERT_TRUE(client.send(request("HEAD", "/stream") + request("POST", "/stream")));
  const auto head = client.read_head();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->header("Transfer-Encoding"), "chunked");
  const auto for_head = server.streams().next();
  ASSERT_TRUE(for_head);
  // A HEAD reply has no body to send, so its producer is turned away from the start although the
  // client is still connected.
  EXPECT_TRUE(for_head->gone());
  EXPECT_FALSE(for_head->push("never sent"));

  auto after = server.streams().next();
  ASSERT_TRUE(after);
  ASSERT_TRUE(client.read_head()) << "the HEAD reply carried a body: " << client.unread();
  ASSERT_TRUE(after->push("after"));
  EXPECT_EQ(client.read_chunk(), "after");
  after->finish();
}

TEST(ServerStream, RefusesAStreamWithAStatusThatCarriesNoBody) {
  // Uses its own handler because the status must be set before the stream is opened. The promise
  // carries the sink out and can be fulfilled only once, so this test sends a single request.
  std::promise<StreamSink> opened;
  RunningServer server([&](const Request&, Response& response) {
    response.status = 204;
    opened.set_value(response.stream("application/x-ndjson"));
  });
  RawClient client(server.port());
  ASSERT_TRUE(client.send(request("POST", "/stream")));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  // The handler's 204 is replaced by an error, and the sink it received is already dead.
  EXPECT_EQ(reply->status, 500);
  EXPECT_TRUE(opened.get_future().get().gone());
}

}  // namespace
}  // namespace zavo::net
