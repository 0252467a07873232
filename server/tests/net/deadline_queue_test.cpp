/*
 * Drives the deadline queue with made-up times, so no test has to sleep. Ids are armed at offsets
 * from one fixed start, and take_expired is told what time it is; it hands back the ids that are
 * due and forgets them.
 */
#include "net/deadline_queue.h"

#include <gtest/gtest.h>

namespace zavo::net {
namespace {

using std::chrono::milliseconds;

class DeadlineQueueTest : public ::testing::Test {
 protected:
  // Offsets count from the one start_, so at(10) gives the same instant on each call and can be
  // compared exactly.
  DeadlineQueue::Clock::time_point at(int ms) const { return start_ + milliseconds(ms); }

  DeadlineQueue queue_;
  const DeadlineQueue::Clock::time_point start_ = DeadlineQueue::Clock::now();
};

TEST_F(DeadlineQueueTest, TakesExpiredDeadlinesEarliestFirst) {
  queue_.arm(1, at(30));
  queue_.arm(2, at(10));
  queue_.arm(3, at(20));
  queue_.arm(4, at(40));
  EXPECT_EQ(queue_.first(), 2u);
  EXPECT_EQ(queue_.earliest(), at(10));

  // A deadline equal to the given time has expired: id 1, due at 30, is taken at 30, while id 4,
  // due at 40, stays at 39.
  EXPECT_EQ(queue_.take_expired(at(30)), (std::vector<DeadlineQueue::Id>{2, 3, 1}));
  EXPECT_FALSE(queue_.armed(1));
  EXPECT_EQ(queue_.first(), 4u);
  EXPECT_TRUE(queue_.take_expired(at(39)).empty());
}

TEST_F(DeadlineQueueTest, ReArmingReplacesTheOldDeadline) {
  queue_.arm(1, at(10));
  queue_.arm(2, at(20));
  queue_.arm(1, at(30));
  // Id 1 has moved from 10 to 30. Had its old deadline stayed behind, it would be taken here at 25
  // as well.
  EXPECT_EQ(queue_.take_expired(at(25)), std::vector<DeadlineQueue::Id>{2});
  EXPECT_EQ(queue_.take_expired(at(30)), std::vector<DeadlineQueue::Id>{1});
  EXPECT_TRUE(queue_.empty());
}

TEST_F(DeadlineQueueTest, DisarmSaysWhetherThereWasADeadline) {
  queue_.arm(1, at(10));
  EXPECT_TRUE(queue_.disarm(1));
  EXPECT_FALSE(queue_.disarm(1));
  EXPECT_EQ(queue_.earliest(), std::nullopt);
  EXPECT_EQ(queue_.first(), std::nullopt);
  EXPECT_TRUE(queue_.take_expired(at(100)).empty());
}

}  // namespace
}  // namespace zavo::net
