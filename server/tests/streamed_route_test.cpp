// A POST that answers as it goes: JSON lines for a caller who asks for them, the final JSON object
// for any other.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "auth/token.h"
#include "http/router.h"
#include "http/streamed_reply.h"
#include "settings/server_settings.h"
#include "store/database.h"
#include "support/running_server.h"
#include "support/temp_folder.h"

namespace zavo::http {
namespace {

// A router with one streamed route, POST /v1/test/count {"to": n}: n pieces {"counted": i} from a
// thread of its own after the handler has returned, then {"total": n}. Without "to" it answers at
// once with a refusal.
class CountingRoute {
 public:
  // The context is built from the store, settings and tokens, and the router from the context, so
  // those members must stay declared in that order. The server starts last, once the route is
  // registered.
  CountingRoute()
      : store_(store::Store::open(data_.path() / "test.db")),
        tokens_("a key for tests only"),
        context_{*store_, settings_, tokens_, {}, {}, {}},
        router_(context_, [](std::string_view) {}) {
    router_.post_streamed("/v1/test/count", auth::Access::open, [this](StreamedCall& streamed) {
      // A filled optional is the whole answer, given before any thread is started; the empty one
      // at the end says the answer will come through the streamed reply.
      if (!streamed.call.body.contains("to")) {
        return std::optional<Reply>(Reply::fail(400, "Say how far to count."));
      }
      const int to = streamed.call.body["to"].get<int>();
      // Guards the list of threads, since requests may be handled at the same time.
      const std::lock_guard lock(mutex_);
      // The reply and the count are captured by value because the thread outlives this handler
      // call and its references.
      producers_.emplace_back([reply = streamed.reply, to] {
        // With "to" at 2 this sends 1 and 2 and then the total; with 0 only the total is sent.
        for (int i = 1; i <= to; ++i) {
          reply.send({{"counted", i}});
        }
        reply.finish({{"total", to}});
      });
      return std::optional<Reply>();
    });
    server_ = std::make_unique<net::testing::RunningServer>(
        [this](const net::Request& request, net::Response& response) {
          router_.answer(request, response);
        });
  }
  ~CountingRoute() {
    // The server goes first because the loop below walks the threads without the mutex and relies
    // on no handler adding to them. Each thread must be joined, as destroying a joinable one ends
    // the process.
    server_.reset();
    for (auto& producer : producers_) {
      producer.join();
    }
  }

  // The result is false when no response came back, so callers assert it before reading the
  // status.
  httplib::Result post(const std::string& body, const httplib::Headers& headers) const {
    httplib::Client client("127.0.0.1", server_->port());
    return client.Post("/v1/test/count", headers, body, "application/json");
  }

 private:
  zavo::testing::TempFolder data_;
  settings::ServerSettings settings_;
  std::unique_ptr<store::Store> store_;
  auth::TokenService tokens_;
  AppContext context_;
  Router router_;
  std::mutex mutex_;
  std::vector<std::thread> producers_;
  std::unique_ptr<net::testing::RunningServer> server_;
};

TEST(StreamedRoute, ChoosesLinesOrTheFinalObjectByAccept) {
  CountingRoute route;
  struct Case {
    const char* accept;
    const char* content_type;
    std::string body;
  };
  // Each line ends in a newline, the last one too, whereas the single final object has none.
  const std::string lines = "{\"counted\":1}\n{\"counted\":2}\n{\"total\":2}\n";
  const Case cases[] = {
      {"application/x-ndjson", "application/x-ndjson", lines},
      {"text/html, Application/X-NDJSON;q=0.9", "application/x-ndjson", lines},
      {"application/json", "application/json", "{\"total\":2}"},
      {"application/x-ndjson-seq", "application/json", "{\"total\":2}"},
      {"", "application/json", "{\"total\":2}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept);
    httplib::Headers headers;
    // An empty entry stands for a request to which the test adds no Accept header.
    if (*c.accept != '\0') {
      headers.emplace("Accept", c.accept);
    }
    const auto reply = route.post(R"({"to":2})", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), c.content_type);
    EXPECT_EQ(reply->body, c.body);
    EXPECT_TRUE(reply->has_header("X-Request-Id"));
  }
}

// A refusal is plain JSON even for a caller who asked for lines, and the absent Transfer-Encoding
// shows that no stream was begun.
TEST(StreamedRoute, AnswersARefusalAtOnceEitherWay) {
  CountingRoute route;
  for (const char* accept : {"application/x-ndjson", "application/json"}) {
    SCOPED_TRACE(accept);
    const auto reply = route.post("{}", {{"Accept", accept}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(reply->body), error_body("Say how far to count."));
    EXPECT_FALSE(reply->has_header("Transfer-Encoding"));
  }
}

// Case, surrounding spaces and parameters don't matter, but the whole type must match: a longer
// name that merely starts the same is refused, and so is a wildcard, which keeps streaming
// something a caller must ask for by name.
TEST(AcceptsMedia, FindsTheMediaTypeAmongTheRanges) {
  struct Case {
    // Tells an absent header from an empty one; both count as not accepting.
    std::optional<std::string_view> accept;
    bool expected;
  };
  const Case cases[] = {
      {"application/x-ndjson", true},
      {"APPLICATION/X-NDJSON", true},
      {"application/json, application/x-ndjson; q=0.5", true},
      {" application/x-ndjson ;charset=utf-8", true},
      {"application/json", false},
      {"application/x-ndjsonx", false},
      {"*/*", false},
      {"", false},
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(accepts_media(c.accept, kJsonLines), c.expected) << c.accept.value_or("(none)");
  }
}

}  // namespace
}  // namespace zavo::http
