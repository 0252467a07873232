/*
 * Runs password hashes on a fixed set of low-priority threads. A caller gets a Place from
 * try_take, and its run queues a job and waits for the result; destroying the Place frees it. The
 * atomic counter limits places, while the mutex guards the queue and the stop flag.
 */
#include "auth_service/hash_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace zavo::auth_service {
namespace {

// The lowest priority there is: any other thread that wants the CPU gets it first.
constexpr int kHashingNice = 19;

}  // namespace

HashPool::Place::~Place() {
  if (pool_ != nullptr) {
    pool_->taken_.fetch_sub(1, std::memory_order_release);
  }
}

HashPool::HashPool(std::size_t threads) : places_(std::max<std::size_t>(1, threads)) {
  for (std::size_t i = 0; i < places_; ++i) {
    threads_.emplace_back([this] { work(); });
  }
}

HashPool::~HashPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) {
    thread.join();
  }
}

std::optional<HashPool::Place> HashPool::try_take() {
  std::size_t taken = taken_.load(std::memory_order_relaxed);
  // A failed exchange reloads taken, so the limit is tested afresh before each retry.
  while (taken < places_) {
    if (taken_.compare_exchange_weak(taken, taken + 1, std::memory_order_acquire,
                                     std::memory_order_relaxed)) {
      return Place(*this);
    }
  }
  return std::nullopt;
}

void HashPool::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push(std::move(job));
  }
  wake_.notify_one();
}

void HashPool::work() {
  // For this thread alone. Should the system refuse, hashes still run, only at normal priority.
  static_cast<void>(::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHashingNice));
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping alone does not end a thread: queued jobs are finished first, so callers waiting
      // on them get their results.
      if (jobs_.empty()) {
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop();
    }
    job();
  }
}

std::size_t default_hash_places() {
  // hardware_concurrency may return 0 when unknown; 0 and 1 both halve to 0 and are raised to 1.
  return std::max<std::size_t>(1, std::thread::hardware_concurrency() / 2);
}

}  // namespace zavo::auth_service
