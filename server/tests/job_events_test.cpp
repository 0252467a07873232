/*
 * Exercises the in-memory event log of a single job and the readers subscribed to it. An append
 * numbers the event, keeps it within the log's own bounds, offers it to each reader's backlog and
 * calls that reader's wake-up; the reader then collects with take(). The first bounds given to
 * JobLog limit what is kept for later readers, the second what may wait for one reader. Closing,
 * or overflowing a backlog, ends a subscription.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jobs/job_log.h"

namespace zavo::testing {
namespace {

using jobs::EventBounds;
using jobs::JobLog;
using jobs::Subscription;

// Bounds in events alone; the bytes are never what stops these logs.
EventBounds events(std::size_t count) {
  return {count, std::size_t{1} << 20};
}

// Reduces events to their numbers, so that order, gaps and repeats all show in one comparison.
std::vector<std::uint64_t> numbers(const std::vector<jobs::JobEvent>& events) {
  std::vector<std::uint64_t> taken;
  for (const auto& event : events) {
    taken.push_back(event.number);
  }
  return taken;
}

// The step in the text counts from 0 while the log numbers events from 1, so step 0 is event 1.
void append_events(JobLog& log, int count) {
  for (int i = 0; i < count; ++i) {
    log.append(R"({"step":)" + std::to_string(i) + "}");
  }
}

TEST(JobEvents, AReaderGetsTheNewestKeptEventsAfterTheOneItNames) {
  struct Case {
    std::uint64_t after;
    std::vector<std::uint64_t> expected;
  };
  // Five events with three kept leaves 3, 4 and 5. A reader naming 0 has therefore missed 1 and 2,
  // and one naming 9, past the newest, gets nothing rather than an error.
  const Case cases[] = {{0, {3, 4, 5}}, {3, {4, 5}}, {5, {}}, {9, {}}};
  JobLog log(events(3), events(10));
  append_events(log, 5);
  for (const auto& c : cases) {
    auto reader = log.subscribe(c.after, {});
    const auto taken = reader->take();
    EXPECT_EQ(numbers(taken.events), c.expected) << "after " << c.after;
    EXPECT_FALSE(taken.ended);
    EXPECT_FALSE(taken.cut_off);
  }
}

TEST(JobEvents, AReaderTakesEachNewEventOnceAndIsToldOfIt) {
  JobLog log(events(10), events(10));
  // Shared with the wake-up, so the counter lives as long as either the test or the log still uses
  // it.
  auto told = std::make_shared<int>(0);
  auto reader = log.subscribe(0, [told] { ++*told; });
  append_events(log, 2);
  EXPECT_EQ(*told, 2);
  EXPECT_EQ(numbers(reader->take().events), (std::vector<std::uint64_t>{1, 2}));
  // Taking empties the backlog, so a second take with nothing appended in between is empty.
  EXPECT_TRUE(reader->take().events.empty());
  log.append(R"({"step":"last"})");
  const auto last = reader->take().events;
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].number, 3u);
  EXPECT_EQ(last[0].json, R"({"step":"last"})");
}

TEST(JobEvents, AReaderThatFallsBehindIsCutOffKeepingWhatItHad) {
  JobLog log(events(10), events(2));
  auto told = std::make_shared<int>(0);
  auto slow = log.subscribe(0, [told] { ++*told; });
  // Events 1 and 2 fill the backlog, event 3 overflows it and cuts the reader off, and 4 and 5 are
  // no longer offered. That makes three wake-ups.
  append_events(log, 5);
  const auto taken = slow->take();
  EXPECT_EQ(numbers(taken.events), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(taken.cut_off);
  EXPECT_TRUE(taken.ended);
  EXPECT_EQ(*told, 3) << "told of the events it took and of being cut off, then forgotten";

  // The log still keeps all five, so 3, 4 and 5 are available after 2, but the new backlog also
  // holds only two.
  auto again = log.subscribe(2, {});
  EXPECT_EQ(numbers(again->take().events), (std::vector<std::uint64_t>{3, 4}))
      << "coming back after the last event taken; still bounded by the backlog";
}

TEST(JobEvents, KeptEventsAndBacklogsAreBoundedInBytesButAnyOneEventFits) {
  // Each of these events is 10 bytes, {"step":0}; 25 bytes hold two of them.
  JobLog log({100, 25}, {100, 25});
  // Subscribed before the appends, so its backlog fills from the oldest event and keeps 1 and 2,
  // while the log itself drops the oldest and keeps 4 and 5.
  auto early = log.subscribe(0, {});
  append_events(log, 5);
  EXPECT_EQ(numbers(log.subscribe(0, {})->take().events), (std::vector<std::uint64_t>{4, 5}));
  const auto taken = early->take();
  EXPECT_EQ(numbers(taken.events), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(taken.cut_off);

  // 102 bytes with its quotes, four times the byte bound. It pushes out the events kept before it.
  const std::string large = "\"" + std::string(100, 'x') + "\"";
  log.append(large);
  const auto late = log.subscribe(0, {})->take();
  ASSERT_EQ(late.events.size(), 1u) << "the newest event is kept whatever its size";
  EXPECT_EQ(late.events[0].json, large);
  EXPECT_FALSE(late.cut_off) << "and an empty backlog takes it";
}

TEST(JobEvents, ADroppedReaderIsForgottenAndNeverTold) {
  JobLog log(events(10), events(10));
  auto told = std::make_shared<int>(0);
  auto reader = log.subscribe(0, [told] { ++*told; });
  // The caller's pointer is what keeps the subscription alive; dropping it is the way to
  // unsubscribe.
  reader.reset();
  append_events(log, 3);
  log.close();
  EXPECT_EQ(*told, 0);
  // Only the test's own pointer is left, so the callback itself was destroyed and not merely
  // skipped.
  EXPECT_EQ(told.use_count(), 1) << "the log let go of the reader's wake-up";
}

TEST(JobEvents, ClosingEndsEveryReaderAndLaterReadersStillGetTheKeptEvents) {
  JobLog log(events(10), events(10));
  auto first = log.subscribe(0, {});
  append_events(log, 2);
  log.close();
  // An append after close is ignored: neither the reader below nor the late one sees it.
  log.append(R"({"step":"too late"})");
  const auto taken = first->take();
  EXPECT_EQ(numbers(taken.events), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(taken.ended);
  EXPECT_FALSE(taken.cut_off);

  const auto late = log.subscribe(0, {})->take();
  EXPECT_EQ(numbers(late.events), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(late.ended);
}

TEST(JobEvents, AReaderMayTakeFromInsideItsWakeUp) {
  JobLog log(events(10), events(10));
  struct Reader {
    // Weak, because the subscription's callback owns this state; a strong pointer back would keep
    // both alive for good.
    std::weak_ptr<Subscription> subscription;
    std::vector<jobs::JobEvent> taken;
  };
  auto state = std::make_shared<Reader>();
  // Calling take() here would hang if the log held a lock that take() needs while it runs the
  // wake-up.
  auto subscription = log.subscribe(0, [state] {
    if (auto own = state->subscription.lock()) {
      for (auto& event : own->take().events) {
        state->taken.push_back(std::move(event));
      }
    }
  });
  // Has to be set before the first append, since until then the wake-up finds no subscription and
  // takes nothing.
  state->subscription = subscription;
  append_events(log, 3);
  EXPECT_EQ(numbers(state->taken), (std::vector<std::uint64_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zavo::testing
