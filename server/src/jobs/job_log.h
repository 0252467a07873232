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

// How much a queue of events may hold: as many events, and as many bytes of their text. An empty
// queue takes any one event, so no event is too large to be read.
struct EventBounds {
  std::size_t events = 0;
  std::size_t bytes = 0;
};

// One reader's view of a job's log: the events it has not taken yet. The job never waits for its
// reader: a reader whose backlog would pass its limit is cut off, keeping what it had, and can
// subscribe again after the last event it took. Safe to use from any thread.
class Subscription {
 public:
  // Called on the job's thread after new events arrive, the log ends or this reader is cut off. It
  // must return at once (wake a loop, signal a queue), never wait, and never call back into the
  // runner. The log holds the reader while it calls this, so the wake-up may let go of every other
  // reference to it.
  using Notify = std::function<void()>;

  struct Taken {
    std::vector<JobEvent> events;
    // No more events will come: the job finished, the runner stopped, or this reader was cut off.
    bool ended = false;
    // This reader fell behind and missed events after the ones taken.
    bool cut_off = false;
  };

  Subscription(EventBounds backlog_bounds, Notify notify)
      : backlog_bounds_(backlog_bounds), notify_(std::move(notify)) {}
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

  const EventBounds backlog_bounds_;
  const Notify notify_;
  std::mutex mutex_;
  std::deque<JobEvent> backlog_;
  std::size_t backlog_bytes_ = 0;
  bool ended_ = false;
  bool cut_off_ = false;
};

// A job's progress: its newest events, within `kept`, and the readers following it. A reader that
// goes away is forgotten; the log holds only weak references to them.
class JobLog {
 public:
  JobLog(EventBounds kept, EventBounds backlog) : kept_(kept), backlog_(backlog) {}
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
  const EventBounds kept_;
  const EventBounds backlog_;
  std::mutex mutex_;
  std::deque<JobEvent> events_;
  std::size_t event_bytes_ = 0;
  std::uint64_t last_number_ = 0;
  bool closed_ = false;
  std::vector<std::weak_ptr<Subscription>> readers_;
};

}  // namespace zavo::jobs
