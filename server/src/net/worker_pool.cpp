/*
 * Runs posted tasks on a fixed set of threads. Posting appends to the queue under the mutex and
 * wakes one thread. That thread takes the front task and runs it with the mutex released, so a
 * slow task holds up neither posting nor the other workers.
 */
#include "net/worker_pool.h"

#include <algorithm>

namespace zavo::net {

std::size_t worker_count(std::size_t configured) {
  if (configured > 0) {
    return configured;
  }
  // hardware_concurrency may return 0 when unknown, which gives 4; 8 hardware threads give 16.
  return std::max<std::size_t>(4, 2 * std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    threads_.emplace_back([this] { work(); });
  }
}

WorkerPool::~WorkerPool() {
  stop();
}

void WorkerPool::post(Task task) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

// Must not be called from a task, as a worker cannot join itself.
void WorkerPool::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  ready_.notify_all();
  for (auto& thread : threads_) {
    // False on a repeated stop, such as the destructor's.
    if (thread.joinable()) {
      thread.join();
    }
  }
}

void WorkerPool::work() {
  while (true) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) {
        return;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace zavo::net
