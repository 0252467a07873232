/*
 * Runs real jobs on a JobRunner over a temporary database and checks what is left behind in two
 * places: the stored rows and the stream of events. A job is a list of steps, each returning Next
 * to go on, Again to be run once more after a pause, or Failed to end the job. Gates hold jobs at
 * a known step so that tests do not depend on timing, and a Follower reads a job's events until
 * its log ends. Rows are read only after that end, or while the job is known to be held.
 */
#include "jobs/job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "jobs/job_records.h"
#include "store/database.h"
#include "store/schema.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using namespace std::chrono_literals;
using jobs::Again;
using jobs::Failed;
using jobs::JobContext;
using jobs::JobRequest;
using jobs::Next;
using jobs::StepOutcome;

// What the jobs under test write, as an area's records would.
constexpr std::string_view kNoteSteps[] = {
    "CREATE TABLE notes (job_id TEXT NOT NULL, step INTEGER NOT NULL);"};

void write_note(store::Connection& db, const std::string& job_id, int step) {
  db.prepare("INSERT INTO notes (job_id, step) VALUES (?, ?)").bind_all(job_id, step).run();
}

std::vector<int> notes_of(store::Connection& db, const std::string& job_id) {
  auto statement = db.prepare("SELECT step FROM notes WHERE job_id = ? ORDER BY step");
  // Parameters are counted from 1, but the columns read below from 0.
  statement.bind(1, job_id);
  std::vector<int> steps;
  while (statement.step()) {
    steps.push_back(static_cast<int>(statement.integer(0)));
  }
  return steps;
}

// Events are parsed before they are compared, so these objects match by content and not by
// spelling.
nlohmann::json message(const std::string& key, nlohmann::json value) {
  nlohmann::json object = nlohmann::json::object();
  object[key] = std::move(value);
  return object;
}
// What the runner itself adds as the last event of a job that went well; no step sends it.
const nlohmann::json kSucceeded = message("status", "succeeded");

// The longest any test waits for work that should take milliseconds: only a hang reaches it.
constexpr auto kHangLimit = 30s;

// Follows a job's events until its log ends, coming back after the last event taken when cut
// off, as a stream would. Its wake-up owns what it touches, so it may outlive the follower.
class Follower {
 public:
  Follower(jobs::JobRunner& runner, std::string organization_id, std::string job_id)
      : runner_(runner),
        organization_id_(std::move(organization_id)),
        job_id_(std::move(job_id)),
        signal_(std::make_shared<Signal>()) {
    subscribe();
  }

  // Every message until the log ends, or until `count` have come.
  std::vector<nlohmann::json> messages(std::size_t count = SIZE_MAX) {
    // The count is looked at only between takes, so more than `count` messages may come back
    // unless the job is held. Messages also pile up over calls: a second call returns the earlier
    // ones again.
    while (messages_.size() < count && !ended_) {
      std::unique_lock lock(signal_->mutex);
      // The wake count is noted before taking. An event that arrives after the take but before the
      // wait changes the count, so the wait returns at once instead of missing it.
      const auto seen = signal_->wakes;
      // Taking happens without the lock, because the wake-up needs the same mutex and may be
      // called from a runner thread meanwhile.
      lock.unlock();
      if (take_waiting()) {
        continue;
      }
      lock.lock();
      // Waiting for a changed count, not just for a notification, also covers spurious wake-ups.
      if (!signal_->wake.wait_for(lock, kHangLimit, [&] { return signal_->wakes != seen; })) {
        // Records the failure without throwing, so the caller still gets what came and its own
        // comparison shows how far the job went.
        ADD_FAILURE() << "job " << job_id_ << " went quiet";
        break;
      }
    }
    return messages_;
  }

  // True once the job has ended in success: the last message says so.
  bool succeeded() {
    const auto all = messages();
    return !all.empty() && all.back() == kSucceeded;
  }

 private:
  struct Signal {
    std::mutex mutex;
    std::condition_variable wake;
    int wakes = 0;
  };

  void subscribe() {
    // Starts after the last number taken, so a new subscription neither repeats events nor skips
    // any that are still kept. The wake-up captures the shared signal and not this object.
    subscription_ = runner_.subscribe(organization_id_, job_id_, last_number_, [signal = signal_] {
      const std::lock_guard lock(signal->mutex);
      ++signal->wakes;
      signal->wake.notify_all();
    });
    if (!subscription_) {
      ADD_FAILURE() << "the runner does not hold job " << job_id_;
      // Marks the end so that messages() never calls take() on the null subscription.
      ended_ = true;
    }
  }

  // Whether anything changed.
  bool take_waiting() {
    auto taken = subscription_->take();
    for (const auto& event : taken.events) {
      last_number_ = event.number;
      messages_.push_back(nlohmann::json::parse(event.json));
    }
    // Has to be handled before `ended` is read: a cut-off subscription also reports that it ended,
    // and the follower would stop although the job goes on. Returning true makes messages() take
    // from the new subscription at once, as events may already be waiting in it.
    if (taken.cut_off) {
      subscribe();
      return true;
    }
    ended_ = taken.ended;
    return !taken.events.empty() || ended_;
  }

  // Used only to subscribe, so a follower can still drain the subscription it has after the runner
  // is destroyed, provided it is not cut off.
  jobs::JobRunner& runner_;
  std::string organization_id_;
  std::string job_id_;
  std::shared_ptr<Signal> signal_;
  std::shared_ptr<jobs::Subscription> subscription_;
  // Events are numbered from 1, so 0 asks for all that are kept.
  std::uint64_t last_number_ = 0;
  std::vector<nlohmann::json> messages_;
  bool ended_ = false;
};

// A step that holds its job, without holding a thread, until the test lets it through.
jobs::Step gate(std::shared_ptr<std::atomic<bool>> open) {
  // The flag is shared, so one gate can hold several jobs and one store lets them all through.
  // Each job looks again every 2 ms.
  return [open](JobContext&) -> StepOutcome {
    if (open->load()) {
      return Next{};
    }
    return Again{2ms};
  };
}

jobs::Step tell(nlohmann::json message) {
  return [message](JobContext& job) -> StepOutcome {
    job.tell(message);
    return Next{};
  };
}

class JobRunnerTest : public ::testing::Test {
 protected:
  // The jobs' own tables and the notes table are migrated together, before a runner exists that
  // would use them. The writer is released when the constructor ends.
  JobRunnerTest() : store_(store::Store::open(folder_.path() / "jobs.db")) {
    const store::Schema schemas[] = {jobs::job_schema(), {"notes", kNoteSteps}};
    auto writer = store_->writer();
    store::migrate(*writer, schemas);
  }

  // A second call on the same store stands for a restart of the server, since the rows survive
  // while the runner and its event logs do not. Log lines are thrown away.
  std::unique_ptr<jobs::JobRunner> start(settings::JobSettings settings = {}) {
    return std::make_unique<jobs::JobRunner>(*store_, settings, [](std::string_view) {});
  }

  // A refusal fails the test but does not stop it; the empty id then matches no job.
  static std::string submitted(std::variant<jobs::Submitted, jobs::Refusal> submission) {
    if (const auto* refusal = std::get_if<jobs::Refusal>(&submission)) {
      ADD_FAILURE() << "refused: " << refusal->sentence;
      return {};
    }
    return std::get<jobs::Submitted>(submission).job_id;
  }

  std::optional<jobs::JobRecord> record(const std::string& organization_id,
                                        const std::string& job_id) {
    auto reader = store_->reader();
    return jobs::find_job(*reader, organization_id, job_id);
  }

  std::vector<int> notes(const std::string& job_id) {
    auto reader = store_->reader();
    return notes_of(*reader, job_id);
  }

  // Declared before the store, so it is created first and destroyed last: the database is closed
  // before its folder goes.
  TempFolder folder_;
  std::unique_ptr<store::Store> store_;
};

TEST_F(JobRunnerTest, EachStepsWritesAreCommittedBeforeTheNextStepAndSeenAfterTheJobEnds) {
  auto runner = start();
  const auto write_step = [](int step) {
    return [step](JobContext& job) -> StepOutcome {
      job.write([&](store::Connection& db) { write_note(db, job.job_id(), step); });
      // The short pause makes the job leave its thread between steps instead of running straight
      // through.
      return Next{1ms};
    };
  };
  // Runs between the first and second write, so it must see exactly step 1: the earlier write is
  // already committed and the later ones have not begun.
  const auto read_step = [](JobContext& job) -> StepOutcome {
    std::vector<int> seen;
    job.read([&](store::Connection& db) { seen = notes_of(db, job.job_id()); });
    job.tell(message("seen", seen));
    return Next{};
  };
  const auto id = submitted(runner->submit(
      {"org_a", "test.notes", {write_step(1), read_step, write_step(2), write_step(3)}}));

  Follower follower(*runner, "org_a", id);
  EXPECT_EQ(follower.messages(), (std::vector<nlohmann::json>{message("seen", {1}), kSucceeded}));
  EXPECT_EQ(notes(id), (std::vector<int>{1, 2, 3}));
  // Read as soon as the log has ended, so the runner must store the outcome before it closes the
  // log.
  const auto row = record("org_a", id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->kind, "test.notes");
  EXPECT_EQ(row->status, "succeeded");
  EXPECT_TRUE(row->finished_at);
  EXPECT_FALSE(row->error);
  EXPECT_FALSE(record("org_b", id)) << "another business's job is not found";
}

TEST_F(JobRunnerTest, HowAJobEndsIsItsRowAndItsLastEvent) {
  struct Case {
    std::string name;
    std::vector<jobs::Step> steps;
    // No value means the job is expected to succeed; otherwise this is the exact sentence for both
    // the row and the event.
    std::optional<std::string> error;
    std::vector<int> notes;
  };
  const auto note = [](int step) {
    return [step](JobContext& job) -> StepOutcome {
      job.write([&](store::Connection& db) { write_note(db, job.job_id(), step); });
      return Next{};
    };
  };
  const jobs::Step refuse = [](JobContext&) -> StepOutcome {
    return Failed{"The draft could not be written."};
  };
  const jobs::Step throws = [](JobContext&) -> StepOutcome {
    throw std::runtime_error("the model's answer was cut short");
  };
  // Note 9 is written inside the same write that throws, so it must not be found afterwards, while
  // note 1 from the earlier step stays.
  const jobs::Step write_then_throw = [](JobContext& job) -> StepOutcome {
    job.write([&](store::Connection& db) {
      write_note(db, job.job_id(), 9);
      throw std::runtime_error("half a write");
    });
    return Next{};
  };
  std::vector<Case> cases;
  cases.push_back({"no steps", {}, std::nullopt, {}});
  // Note 2 never appears in these cases, because nothing after a failed step runs.
  cases.push_back(
      {"a step fails", {note(1), refuse, note(2)}, "The draft could not be written.", {1}});
  // The text of the exception must not reach the reader: row and event carry the general sentence
  // instead. A Failed outcome, in contrast, is passed on word for word.
  cases.push_back(
      {"a step throws", {note(1), throws, note(2)}, std::string(jobs::kCouldNotFinish), {1}});
  cases.push_back(
      {"a write throws", {note(1), write_then_throw}, std::string(jobs::kCouldNotFinish), {1}});

  auto runner = start();
  for (const auto& c : cases) {
    const auto id = submitted(runner->submit({"org_a", "test.end", c.steps}));
    nlohmann::json last = message("status", c.error ? "failed" : "succeeded");
    if (c.error) {
      last["error"] = *c.error;
    }
    // Compares the whole stream, so the outcome has to be the one and only event; the exception
    // must not produce a second.
    EXPECT_EQ(Follower(*runner, "org_a", id).messages(), std::vector<nlohmann::json>{last})
        << c.name;
    const auto row = record("org_a", id);
    ASSERT_TRUE(row) << c.name;
    EXPECT_EQ(row->status, c.error ? "failed" : "succeeded") << c.name;
    EXPECT_EQ(row->error, c.error) << c.name;
    EXPECT_EQ(notes(id), c.notes) << c.name << ": a write that threw is rolled back";
  }
}

TEST_F(JobRunnerTest, AJobOutlivesADroppedSubscriber) {
  auto runner = start();
  auto open = std::make_shared<std::atomic<bool>>(false);
  const auto finish = [](JobContext& job) -> StepOutcome {
    job.write([&](store::Connection& db) { write_note(db, job.job_id(), 2); });
    job.tell(message("step", 2));
    return Next{};
  };
  // The gate sits between the first message and the finishing step, so the first follower is sure
  // to be gone before the job can end.
  const auto id = submitted(
      runner->submit({"org_a", "test.drop", {tell(message("step", 1)), gate(open), finish}}));
  {
    Follower leaving(*runner, "org_a", id);
    EXPECT_EQ(leaving.messages(1), std::vector<nlohmann::json>{message("step", 1)});
  }
  open->store(true);

  // Starts from the beginning again and gets the kept events, including those sent while nobody
  // was subscribed.
  Follower later(*runner, "org_a", id);
  EXPECT_TRUE(later.succeeded());
  EXPECT_EQ(notes(id), std::vector<int>{2});
  EXPECT_EQ(record("org_a", id)->status, "succeeded");
}

TEST_F(JobRunnerTest, ASlowSubscriberIsCutOffWhileTheJobGoesOn) {
  settings::JobSettings settings;
  // The two limits differ so that their effects can be told apart: 8 events may wait for one
  // reader, and only 4 are kept for those who come later.
  settings.reader_backlog = 8;
  settings.events_kept = 4;
  auto runner = start(settings);
  auto open = std::make_shared<std::atomic<bool>>(false);
  const auto chatter = [](JobContext& job) -> StepOutcome {
    for (int i = 1; i <= 20; ++i) {
      job.tell(message("line", i));
    }
    return Next{};
  };
  // Held at first, so that the slow reader is subscribed before event 1.
  const auto id = submitted(runner->submit({"org_a", "test.slow", {gate(open), chatter}}));
  const auto slow = runner->subscribe("org_a", id);
  ASSERT_TRUE(slow);
  open->store(true);

  // May be cut off as well, as its backlog is just as small, but it subscribes again and needs
  // only the last message to be success.
  Follower keeping_up(*runner, "org_a", id);
  EXPECT_TRUE(keeping_up.succeeded()) << "the job never waited for its slow reader";
  // Twenty lines and the final status make 21 events. The reader that never took got 1 to 8 and
  // was cut off at 9.
  const auto taken = slow->take();
  EXPECT_TRUE(taken.cut_off);
  EXPECT_TRUE(taken.ended);
  ASSERT_EQ(taken.events.size(), 8u) << "the first events, without a gap";
  EXPECT_EQ(taken.events.front().number, 1u);
  EXPECT_EQ(taken.events.back().number, 8u);

  // The kept events are 18 to 21, so someone returning after 8 can tell from the jump that 9 to 17
  // are gone. Event 21 is the status.
  const auto back = runner->subscribe("org_a", id, 8)->take();
  ASSERT_EQ(back.events.size(), 4u) << "coming back, only the kept newest events are left";
  EXPECT_EQ(back.events.front().number, 18u) << "the numbers show what was missed";
  EXPECT_EQ(nlohmann::json::parse(back.events.back().json)["status"], "succeeded");
  EXPECT_TRUE(back.ended);
}

TEST_F(JobRunnerTest, ABusinessMayHaveFivePiecesOfWorkGoing) {
  auto runner = start();
  auto open = std::make_shared<std::atomic<bool>>(false);
  std::vector<std::string> going;
  for (int i = 0; i < 5; ++i) {
    going.push_back(submitted(runner->submit({"org_a", "test.hold", {gate(open)}})));
  }
  // Refused at once rather than queued, because the five before it are all still held.
  const auto sixth = runner->submit({"org_a", "test.hold", {gate(open)}});
  ASSERT_TRUE(std::holds_alternative<jobs::Refusal>(sixth));
  EXPECT_EQ(std::get<jobs::Refusal>(sixth).status, 429);
  EXPECT_EQ(std::get<jobs::Refusal>(sixth).sentence,
            "This business already has 5 pieces of work going. Try again when one finishes.");
  EXPECT_FALSE(submitted(runner->submit({"org_b", "test.hold", {gate(open)}})).empty())
      << "another business is not held up";

  open->store(true);
  for (const auto& id : going) {
    // Waits for each job to end, so no place is still taken when the next one is submitted.
    EXPECT_TRUE(Follower(*runner, "org_a", id).succeeded());
  }
  EXPECT_FALSE(submitted(runner->submit({"org_a", "test.hold", {gate(open)}})).empty())
      << "finished work makes room";
}

TEST_F(JobRunnerTest, TheServerTakesOnlySoMuchWorkInAll) {
  settings::JobSettings settings;
  settings.in_all = 3;
  auto runner = start(settings);
  // Two gates, so that one job can be finished while the other two keep their places.
  auto open_first = std::make_shared<std::atomic<bool>>(false);
  auto open_rest = std::make_shared<std::atomic<bool>>(false);
  const auto first = submitted(runner->submit({"org_a", "test.hold", {gate(open_first)}}));
  submitted(runner->submit({"org_b", "test.hold", {gate(open_rest)}}));
  submitted(runner->submit({"org_c", "test.hold", {gate(open_rest)}}));

  // One business with work going and one with none: both are refused, and org_a has only a single
  // job, so it is the overall limit that stops it. The status is 503 here, not the 429 of the
  // limit per business.
  for (const char* business : {"org_a", "org_d"}) {
    const auto refused = runner->submit({business, "test.hold", {gate(open_rest)}});
    ASSERT_TRUE(std::holds_alternative<jobs::Refusal>(refused)) << business;
    EXPECT_EQ(std::get<jobs::Refusal>(refused).status, 503);
    EXPECT_EQ(std::get<jobs::Refusal>(refused).sentence,
              "ZAVO ONE is busy with other work. Try again in a minute.");
  }

  open_first->store(true);
  EXPECT_TRUE(Follower(*runner, "org_a", first).succeeded());
  // Submitted right after the follower saw the end, with the other two places still taken, so the
  // runner has to free a job's place before it ends the log.
  EXPECT_FALSE(submitted(runner->submit({"org_d", "test.hold", {gate(open_rest)}})).empty());
  open_rest->store(true);
}

TEST_F(JobRunnerTest, WorkCutShortByARestartIsMarkedFailedAtTheNextStart) {
  auto runner = start();
  const auto begin = [](JobContext& job) -> StepOutcome {
    job.write([&](store::Connection& db) { write_note(db, job.job_id(), 1); });
    job.tell(message("step", 1));
    // Parks the job for an hour between its steps, so the runner is sure to be destroyed while the
    // job is unfinished and the second step has not run.
    return Next{std::chrono::hours(1)};
  };
  const auto never = [](JobContext& job) -> StepOutcome {
    job.write([&](store::Connection& db) { write_note(db, job.job_id(), 2); });
    return Next{};
  };
  const auto id = submitted(runner->submit({"org_a", "test.restart", {begin, never}}));
  Follower follower(*runner, "org_a", id);
  EXPECT_EQ(follower.messages(1), std::vector<nlohmann::json>{message("step", 1)});

  runner.reset();
  // The first message is the one already collected; nothing new may follow it, neither success nor
  // failure.
  EXPECT_EQ(follower.messages(), std::vector<nlohmann::json>{message("step", 1)})
      << "the reader is told the log ended, with no word of success";
  // Has to be checked before the next start: stopping leaves the row as it was, and it is the new
  // runner that marks it failed.
  EXPECT_EQ(record("org_a", id)->status, "running");

  runner = start();
  const auto row = record("org_a", id);
  EXPECT_EQ(row->status, "failed");
  EXPECT_EQ(row->error, "This work stopped when ZAVO ONE restarted. Ask again.");
  EXPECT_TRUE(row->finished_at);
  // The job is not taken up again: its first write stays and the second step never runs.
  EXPECT_EQ(notes(id), std::vector<int>{1});
}

TEST_F(JobRunnerTest, AHundredPacedJobsGoOnAtOnceOnTwoThreads) {
  settings::JobSettings settings;
  settings.threads = 2;
  auto runner = start(settings);
  constexpr int kJobs = 100;
  auto arrived = std::make_shared<std::atomic<int>>(0);
  // The set is guarded by the mutex beside it, as both threads insert. Shared ownership lets the
  // steps outlive this test body's variables.
  auto threads_seen = std::make_shared<std::pair<std::mutex, std::set<std::thread::id>>>();
  const auto arrive = [arrived](JobContext&) -> StepOutcome {
    ++*arrived;
    return Next{5ms};
  };
  // Every job waits for all the others to arrive: were waiting to hold a thread, two jobs would
  // hold both and the rest would never arrive.
  const auto wait_for_all = [arrived, threads_seen](JobContext&) -> StepOutcome {
    {
      const std::lock_guard lock(threads_seen->first);
      threads_seen->second.insert(std::this_thread::get_id());
    }
    // Both branches are written as StepOutcome because Again and Next are different types with no
    // common one for the conditional to pick.
    return arrived->load() < kJobs ? StepOutcome{Again{5ms}} : StepOutcome{Next{}};
  };

  std::vector<std::pair<std::string, std::string>> submitted_jobs;
  for (int i = 0; i < kJobs; ++i) {
    // Dividing by 5 gives 20 businesses with five jobs each, org_0 to org_19, which stays just
    // within the limit for one business.
    const std::string business = "org_" + std::to_string(i / 5);
    submitted_jobs.emplace_back(
        business, submitted(runner->submit({business, "test.paced", {arrive, wait_for_all}})));
  }
  for (const auto& [business, id] : submitted_jobs) {
    EXPECT_TRUE(Follower(*runner, business, id).succeeded()) << id;
  }
  EXPECT_EQ(arrived->load(), kJobs);
  // An upper bound only, since a single thread may happen to do all the work.
  EXPECT_LE(threads_seen->second.size(), 2u);
}

// The server starts its runner on its own data file, after the file's tables are up to date.
TEST(JobRunnerInTheServer, WorkLeftRunningInTheDataFileIsMarkedFailedWhenTheServerStarts) {
  // The first server run only creates the data file and its tables. Each run sits in its own
  // block, so the file is closed before the next user opens it.
  TempFolder data;
  { const TestServer first_run(data.path()); }
  {
    auto store = store::Store::open(data.path() / "zavo.db");
    auto writer = store->writer();
    // Plants a row as a stopped server would leave it: running, with no finish time and no error.
    jobs::record_started(*writer, {"job_left", "org_harbourside", "office.draft", "running",
                                   "2027-01-04T00:00:00Z", std::nullopt, std::nullopt});
  }
  { const TestServer next_run(data.path()); }
  // Opened after the second run has ended, so what is read is what that start left in the file.
  auto store = store::Store::open(data.path() / "zavo.db");
  auto reader = store->reader();
  const auto row = jobs::find_job(*reader, "org_harbourside", "job_left");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, "failed");
  EXPECT_EQ(row->error, "This work stopped when ZAVO ONE restarted. Ask again.");
}

}  // namespace
}  // namespace zavo::testing
