#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zavo::jobs {

// One progress event: its place in the job's log (from 1) and its JSON text.
struct JobEvent {
  std::uint64_t number = 0;
  std::string json;
};

// One reader's view of a job's log: the events it has not taken yet. The job never waits for its
// reader: a reader whose backlog would pass its limit is cut off, keeping what it had, and can
// subscribe again after the last event it took. Safe to use from any thread.
class Subscription {
 public:
  // Called on the job's thread after new events arrive, the log ends or this reader is cut off. It
  // must return at once (wake a loop, signal a queue), never wait, and never call back into the
  // runner.
  using Notify = std::function<void()>;

  struct Taken {
    std::vector<JobEvent> events;
    // No more events will come: the job finished, the runner stopped, or this reader was cut off.
    bool ended = false;
    // This reader fell behind and missed events after the ones taken.
    bool cut_off = false;
  };

  Subscription(std::size_t backlog_limit, Notify notify)
      : backlog_limit_(backlog_limit), notify_(std::move(notify)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() = default;

  // Everything waiting, oldest first.
  Taken take();

 private:
  friend class JobLog;
  // False once this reader is cut off or ended, so the log forgets it.
  bool offer(const JobEvent& event);
  void end();
  void notify() const;

  const std::size_t backlog_limit_;
  const Notify notify_;
  std::mutex mutex_;
  std::deque<JobEvent> backlog_;
  bool ended_ = false;
  bool cut_off_ = false;
};

// A job's progress: the newest `kept` events, and the readers following it. A reader that goes
// away is forgotten; the log holds only weak references to them.
class JobLog {
 public:
  JobLog(std::size_t kept, std::size_t backlog_limit)
      : kept_(kept), backlog_limit_(backlog_limit) {}
  JobLog(const JobLog&) = delete;
  JobLog& operator=(const JobLog&) = delete;
  ~JobLog() = default;

  void append(std::string json);
  // No more events; every reader is told.
  void close();
  // A reader of the kept events numbered after `after`, which are waiting in it at once, then of
  // every new one.
  std::shared_ptr<Subscription> subscribe(std::uint64_t after, Subscription::Notify notify);

 private:
  const std::size_t kept_;
  const std::size_t backlog_limit_;
  std::mutex mutex_;
  std::deque<JobEvent> events_;
  std::uint64_t last_number_ = 0;
  bool closed_ = false;
  std::vector<std::weak_ptr<Subscription>> readers_;
};

}  // namespace zavo::jobs
