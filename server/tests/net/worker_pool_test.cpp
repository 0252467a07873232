/*
 * Checks the pool's promises on order, parallelism and stopping by having tasks signal through
 * promises and a latch, so the outcome depends little on timing.
 */
#include "net/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <vector>

namespace zavo::net {
namespace {

TEST(WorkerPool, RunsTasksInTheOrderTheyCame) {
  std::vector<int> order;
  std::promise<void> done;
  {
    // With a single thread, tasks cannot overlap, so they may append to `order` without a lock.
    WorkerPool pool(1);
    for (int i = 0; i < 20; ++i) {
      pool.post([&order, i] { order.push_back(i); });
    }
    pool.post([&done] { done.set_value(); });
    // stop() drops waiting tasks, so the last one must have run before the pool goes away.
    done.get_future().wait();
  }
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) {
    expected[static_cast<std::size_t>(i)] = i;
  }
  EXPECT_EQ(order, expected);
}

TEST(WorkerPool, RunsAsManyTasksAtOnceAsItHasThreads) {
  constexpr std::size_t kThreads = 4;
  WorkerPool pool(kThreads);
  // Each task waits for all the others to start: this only ends if all run side by side.
  std::latch all_started(kThreads);
  std::promise<void> done;
  std::atomic<std::size_t> finished = 0;
  for (std::size_t i = 0; i < kThreads; ++i) {
    pool.post([&] {
      all_started.arrive_and_wait();
      // The atomic count reaches four in exactly one task, so the promise is set once.
      if (++finished == kThreads) {
        done.set_value();
      }
    });
  }
  EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(WorkerPool, StopLetsRunningTasksFinishAndDropsWaitingOnes) {
  WorkerPool pool(1);
  std::promise<void> started;
  std::promise<void> release;
  std::atomic<bool> first_finished = false;
  std::atomic<bool> waiting_ran = false;
  pool.post([&] {
    started.set_value();
    release.get_future().wait();
    first_finished = true;
  });
  pool.post([&] { waiting_ran = true; });
  // Ensures the first task holds the only thread before stop() is called, which leaves the second
  // one waiting behind it.
  started.get_future().wait();

  // stop() blocks until the running task ends, and this thread has to stay free to release that
  // task.
  auto stopping = std::async(std::launch::async, [&pool] { pool.stop(); });
  EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
      << "stop() must wait for the running task";
  release.set_value();
  stopping.get();
  EXPECT_TRUE(first_finished);
  EXPECT_FALSE(waiting_ran);

  // Posting after stop() is allowed and the task is discarded.
  pool.post([&] { waiting_ran = true; });
  EXPECT_FALSE(waiting_ran);
}

}  // namespace
}  // namespace zavo::net
