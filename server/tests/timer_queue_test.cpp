/*
 * Checks the order and timing of a timer queue with made-up time points instead of the real clock,
 * so nothing sleeps. Timers are added out of order, then taken at chosen moments, and next_due
 * must stay in step with what is left, turning empty when nothing is.
 */
#include "jobs/timer_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zavo::testing {
namespace {

using namespace std::chrono_literals;
using Queue = jobs::TimerQueue<std::string>;

TEST(TimerQueue, TakesWhatIsDueEarliestFirstAndInTheOrderItCameAtTheSameTime) {
  const auto start = Queue::Clock::time_point{} + 1h;
  struct Timer {
    std::chrono::milliseconds after;
    std::string item;
  };
  const Timer timers[] = {{30ms, "c"},  {10ms, "a"},  {20ms, "b1"}, {40ms, "d"},
                          {20ms, "b2"}, {0ms, "now"}, {20ms, "b3"}};
  Queue queue;
  for (const auto& timer : timers) {
    queue.add(start + timer.after, timer.item);
  }
  struct Take {
    std::chrono::milliseconds at;
    std::vector<std::string> due;
  };
  // Taking removes: at 20 ms the timer of 10 ms comes out too, then the three of 20 ms as added.
  // At 29 ms nothing is due, as c waits for 30.
  const Take takes[] = {
      {-1ms, {}}, {0ms, {"now"}}, {20ms, {"a", "b1", "b2", "b3"}}, {29ms, {}}, {100ms, {"c", "d"}},
  };
  for (const auto& take : takes) {
    EXPECT_EQ(queue.take_due(start + take.at), take.due) << "at " << take.at.count() << " ms";
  }
  EXPECT_FALSE(queue.next_due());
}

TEST(TimerQueue, TheNextDueTimeIsTheEarliestLeft) {
  const auto start = Queue::Clock::time_point{} + 1h;
  Queue queue;
  EXPECT_FALSE(queue.next_due());
  queue.add(start + 50ms, "later");
  queue.add(start + 5ms, "sooner");
  EXPECT_EQ(queue.next_due(), start + 5ms);
  queue.take_due(start + 5ms);
  EXPECT_EQ(queue.next_due(), start + 50ms);
}

}  // namespace
}  // namespace zavo::testing
