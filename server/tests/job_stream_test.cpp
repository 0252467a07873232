// Following a job into a streamed reply: its events as lines, its last event as the final object,
// and a job that never waits for, nor stops with, the caller who follows it.
#include "areas/job_stream.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "auth/token.h"
#include "http/router.h"
#include "jobs/job_records.h"
#include "settings/server_settings.h"
#include "store/database.h"
#include "store/schema.h"
#include "support/raw_client.h"
#include "support/running_server.h"
#include "support/temp_folder.h"

namespace zavo::areas {
namespace {

using namespace std::chrono_literals;
using jobs::JobContext;
using jobs::Next;
using jobs::StepOutcome;

constexpr auto kHangLimit = 30s;
constexpr const char* kBusiness = "org_a";

// Each step keeps its own copy of the message and hands tell a const one, so the same step can run
// in more than one job and say the same thing each time.
jobs::Step tells(nlohmann::json message) {
  return [message = std::move(message)](JobContext& job) -> StepOutcome {
    job.tell(message);
    return Next{};
  };
}

// A server with one route, POST /v1/test/job: {"follow": id} follows that job of the business;
// any other body submits the steps the test set and follows the new job.
class JobStreamRoute {
 public:
  // The tables are made before the runner is built on the store, and server_ comes last, so no
  // request can reach the route while runner_ is still null.
  explicit JobStreamRoute(settings::JobSettings job_settings = {})
      : store_(store::Store::open(data_.path() / "test.db")),
        tokens_("a key for tests only"),
        context_{*store_, settings_, tokens_, {}, {}, {}},
        router_(context_, [](std::string_view) {}) {
    const store::Schema schemas[] = {jobs::job_schema()};
    store::migrate(*store_->writer(), schemas);
    runner_ = std::make_unique<jobs::JobRunner>(
        *store_, job_settings, [](std::string_view line) { ADD_FAILURE() << line; });
    router_.post_streamed("/v1/test/job", auth::Access::open, [this](http::StreamedCall& streamed) {
      std::string job_id = streamed.call.body.value("follow", "");
      if (job_id.empty()) {
        // The lock ends with this block, before follow_job, which may last as long as the job: a
        // test can then call last_job_id() while the reply is still streaming.
        const std::lock_guard lock(mutex_);
        const auto submitted = runner_->submit({kBusiness, "test.stream", steps_});
        job_id = std::get<jobs::Submitted>(submitted).job_id;
        // Stored before follow_job gets the reply, so a test that has seen the reply begin reads
        // the id of its own job.
        last_job_id_ = job_id;
      }
      return follow_job(*runner_, streamed.call.db(), kBusiness, job_id, streamed.reply);
    });
    server_ = std::make_unique<net::testing::RunningServer>(
        [this](const net::Request& request, net::Response& response) {
          router_.answer(request, response);
        });
  }
  // The server goes first, because its handler reaches runner_ through the router, and the runner
  // next, while the store it works on is still open.
  ~JobStreamRoute() {
    server_.reset();
    runner_.reset();
  }

  void set_steps(std::vector<jobs::Step> steps) {
    const std::lock_guard lock(mutex_);
    steps_ = std::move(steps);
  }
  std::string last_job_id() {
    const std::lock_guard lock(mutex_);
    return last_job_id_;
  }
  int port() const { return server_->port(); }

  httplib::Result post(const nlohmann::json& body, const char* accept) const {
    httplib::Client client("127.0.0.1", server_->port());
    return client.Post("/v1/test/job", {{"Accept", accept}}, body.dump(), "application/json");
  }

  // Returns once the job's log has ended, however its callers fared; comes back after the last
  // event taken when it falls behind the job's events.
  void wait_for_end(const std::string& job_id) {
    // Shared with the wake callback, which holds its own pointer, so a wake that arrives after
    // this function has returned still finds a live mutex and counter.
    struct Signal {
      std::mutex mutex;
      std::condition_variable wake;
      int wakes = 0;
    };
    const auto signal = std::make_shared<Signal>();
    const auto subscribe = [&](std::uint64_t after) {
      return runner_->subscribe(kBusiness, job_id, after, [signal] {
        const std::lock_guard lock(signal->mutex);
        ++signal->wakes;
        signal->wake.notify_all();
      });
    };
    std::uint64_t last_number = 0;
    auto subscription = subscribe(last_number);
    // An empty subscription ends the wait without a failure, so callers check the job's row
    // afterwards to learn how it went.
    while (subscription) {
      std::unique_lock lock(signal->mutex);
      // The count is read before take(), so an event that lands between take() and the wait is not
      // missed: with seen at 3, a wake in that gap makes it 4 and the predicate holds at once.
      // Read after take(), that wake would already be counted and the wait could run into
      // kHangLimit.
      const int seen = signal->wakes;
      lock.unlock();
      const auto taken = subscription->take();
      if (!taken.events.empty()) {
        // Kept before cut_off is looked at, so events that came along with a cut-off are not asked
        // for again.
        last_number = taken.events.back().number;
      }
      if (taken.cut_off) {
        subscription = subscribe(last_number);
        continue;
      }
      if (taken.ended) {
        return;
      }
      lock.lock();
      if (!signal->wake.wait_for(lock, kHangLimit, [&] { return signal->wakes != seen; })) {
        ADD_FAILURE() << "job " << job_id << " went quiet";
        return;
      }
    }
  }

  // Reads the database rather than the runner, so it also finds a job the runner has let go.
  std::optional<jobs::JobRecord> row(const std::string& job_id) {
    auto reader = store_->reader();
    return jobs::find_job(*reader, kBusiness, job_id);
  }

 private:
  // Members are built in this order: the store opens a file inside data_, and the context and
  // router are built on members above them.
  zavo::testing::TempFolder data_;
  settings::ServerSettings settings_;
  std::unique_ptr<store::Store> store_;
  auth::TokenService tokens_;
  http::AppContext context_;
  http::Router router_;
  std::unique_ptr<jobs::JobRunner> runner_;
  std::mutex mutex_;
  std::vector<jobs::Step> steps_;
  std::string last_job_id_;
  std::unique_ptr<net::testing::RunningServer> server_;
};

std::string streamed_request(int port) {
  const std::string body = "{}";
  return "POST /v1/test/job HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAccept: application/x-ndjson\r\nContent-Type: application/json\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(JobStream, SendsEachEventAsALineThenTheJobsLastEvent) {
  JobStreamRoute route;
  const jobs::Step refuse = [](JobContext&) -> StepOutcome {
    return jobs::Failed{"The draft could not be written."};
  };
  struct Case {
    std::string name;
    std::vector<jobs::Step> steps;
    std::string accept;
    std::string body;
  };
  // nlohmann::json writes object keys in alphabetical order, so error comes before status whatever
  // order they were set in.
  const std::string failed = R"({"error":"The draft could not be written.","status":"failed"})";
  const Case cases[] = {
      {"lines in order",
       {tells({{"piece", 1}}), tells({{"piece", 2}}), tells({{"piece", 3}})},
       "application/x-ndjson",
       "{\"piece\":1}\n{\"piece\":2}\n{\"piece\":3}\n{\"status\":\"succeeded\"}\n"},
      {"no events", {}, "application/x-ndjson", "{\"status\":\"succeeded\"}\n"},
      {"a failure ends the lines",
       {tells({{"piece", 1}}), refuse, tells({{"piece", 2}})},
       "application/x-ndjson",
       "{\"piece\":1}\n" + failed + "\n"},
      {"plain JSON gets the final object",
       {tells({{"piece", 1}}), tells({{"piece", 2}})},
       "application/json",
       R"({"status":"succeeded"})"},
      {"plain JSON hears the failure", {refuse}, "application/json", failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    route.set_steps(c.steps);
    const auto reply = route.post(nlohmann::json::object(), c.accept.c_str());
    ASSERT_TRUE(reply);
    // A failed job also answers 200, since the status line of a streamed reply leaves before the
    // job's outcome is known; the body tells it.
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, c.body);
  }
}

TEST(JobStream, AJobOutlivesACallerWhoLeaves) {
  JobStreamRoute route;
  std::promise<void> left;
  // Shared, because the step that captures it is copied into the vector and a plain std::future
  // cannot be copied.
  auto gone = left.get_future().share();
  route.set_steps({tells({{"piece", 1}}),
                   [gone](JobContext&) -> StepOutcome {
                     gone.wait();
                     return Next{};
                   },
                   tells({{"piece", 2}})});
  {
    // Opened once the client has left, and whatever happens, so the runner can always stop.
    struct OpenOnExit {
      std::promise<void>& gate;
      ~OpenOnExit() { gate.set_value(); }
    } open_on_exit{left};
    // Declared after the guard, so it is destroyed before it: the connection closes first, and
    // only then may the waiting step go on.
    net::testing::RawClient client(route.port());
    ASSERT_TRUE(client.send(streamed_request(route.port())));
    ASSERT_TRUE(client.read_head());
    EXPECT_EQ(client.read_chunk(), "{\"piece\":1}\n");
  }
  const std::string job_id = route.last_job_id();
  route.wait_for_end(job_id);
  const auto row = route.row(job_id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, "succeeded");
}

TEST(JobStream, ASlowReaderIsDroppedAndTheJobStillFinishes) {
  JobStreamRoute route;
  // Far more than the server lets a client fall behind, with every socket buffer full.
  std::vector<jobs::Step> steps(200, tells({{"text", std::string(64 * 1024, 'x')}}));
  // 200 events of 65,536 characters come to over 13 million bytes, and past the head this client
  // reads none of them until the job has ended.
  route.set_steps(steps);
  net::testing::RawClient client(route.port(), 4096);
  ASSERT_TRUE(client.send(streamed_request(route.port())));
  ASSERT_TRUE(client.read_head()) << "the stream never began";
  const std::string job_id = route.last_job_id();
  route.wait_for_end(job_id);
  const auto row = route.row(job_id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, "succeeded");
  EXPECT_TRUE(client.closed_within(kHangLimit));
  EXPECT_EQ(client.unread().find("succeeded"), std::string::npos) << "the reply was cut off";
}

TEST(JobStream, AJobTheRunnerNoLongerHoldsAnswersFromItsRow) {
  settings::JobSettings forgets_at_once;
  // With no finished jobs kept, following one afterwards has to be answered from the database.
  forgets_at_once.finished_kept = 0;
  JobStreamRoute route(forgets_at_once);
  route.set_steps({tells({{"piece", 1}})});
  // This reply is complete only at the job's end, so the cases below meet a finished job or no
  // job.
  ASSERT_TRUE(route.post(nlohmann::json::object(), "application/json"));
  const std::string job_id = route.last_job_id();
  struct Case {
    std::string follow;
    const char* accept;
    int status;
    nlohmann::json body;
  };
  const Case cases[] = {
      {job_id, "application/x-ndjson", 200, {{"status", "succeeded"}}},
      {job_id, "application/json", 200, {{"status", "succeeded"}}},
      {"job_unknown", "application/json", 404, http::error_body("This work was not found.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.follow + " " + c.accept);
    const auto reply = route.post({{"follow", c.follow}}, c.accept);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    // No piece line comes back, so the x-ndjson reply is a single line and parses as one JSON
    // value; a second line would make parse throw.
    EXPECT_EQ(nlohmann::json::parse(reply->body), c.body);
  }
}

}  // namespace
}  // namespace zavo::areas
