#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

namespace zavo::auth_service {

// A few threads of their own for password hashes, at the lowest CPU priority, so that a flood of
// password tries takes only CPU time nothing else wants, and never more than a few of the
// server's workers. A call takes a place first; when every place is taken it is turned away at
// once, since waiting for a place would hold a worker just the same.
class HashPool {
 public:
  // One thread's worth of hashing, held from before the try is counted until the hash is done.
  class Place {
   public:
    Place(Place&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)) {}
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    Place& operator=(Place&&) = delete;
    ~Place();

    // Runs `work` on a hashing thread and returns what it returned (or throws what it threw).
    template <typename Work>
    auto run(Work work) -> decltype(work()) {
      // Shared with the job: the hashing thread may still hold it after the result is read.
      auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
      auto result = task->get_future();
      pool_->enqueue([task] { (*task)(); });
      return result.get();
    }

   private:
    friend class HashPool;
    explicit Place(HashPool& pool) : pool_(&pool) {}
    HashPool* pool_;
  };

  explicit HashPool(std::size_t threads);
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;
  ~HashPool();

  // A place, or nothing when every place is taken.
  std::optional<Place> try_take();

 private:
  void enqueue(std::function<void()> job);
  void work();

  const std::size_t places_;
  std::atomic<std::size_t> taken_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::queue<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Half the machine's hardware threads, at least one: the other half keeps answering.
std::size_t default_hash_places();

}  // namespace zavo::auth_service
