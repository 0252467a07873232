#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zavo::net {

// A fixed set of threads running tasks from one first-in, first-out queue, so every connection
// waits its turn behind the same line.
class WorkerPool {
 public:
  using Task = std::function<void()>;

  explicit WorkerPool(std::size_t threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  // Tasks must not throw. A task posted after stop() never runs.
  void post(Task task);
  // Lets the tasks already running finish, drops the ones still waiting, and joins the threads.
  void stop();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// How many workers a server runs for Limits::workers: the configured count, or by default
// max(4, 2 x hardware threads).
std::size_t worker_count(std::size_t configured);

}  // namespace zavo::net
