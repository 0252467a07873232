/*
 * Passes a job's events from its log to its readers. `append` numbers and keeps an event, then
 * offers it to each live reader's own backlog, which `take` empties. The log's lock is taken
 * before a subscription's, never the other way round, and wake-ups run after both are released.
 */
#include "jobs/job_log.h"

namespace zavo::jobs {

Subscription::Taken Subscription::take() {
  const std::lock_guard lock(mutex_);
  // Events and flags are copied under one lock, so a reader that sees `ended` also holds the last
  // events it will get.
  Taken taken{{backlog_.begin(), backlog_.end()}, ended_, cut_off_};
  backlog_.clear();
  backlog_bytes_ = 0;
  return taken;
}

bool Subscription::offer(const JobEvent& event) {
  const std::lock_guard lock(mutex_);
  if (ended_) {
    return false;
  }
  // With a limit of 100 bytes and 80 waiting, a 30-byte event would make 110 and is refused; an
  // empty backlog takes even a 200-byte one.
  const bool full = backlog_.size() >= backlog_bounds_.events ||
                    backlog_bytes_ + event.json.size() > backlog_bounds_.bytes;
  if (full && !backlog_.empty()) {
    // Cutting the reader off rather than dropping its oldest events: a reader never shows a
    // log with a hole in the middle, and can come back from the last event it took.
    ended_ = true;
    cut_off_ = true;
    return false;
  }
  backlog_.push_back(event);
  backlog_bytes_ += event.json.size();
  return true;
}

void Subscription::end() {
  const std::lock_guard lock(mutex_);
  ended_ = true;
}

void Subscription::notify() const {
  if (notify_) {
    notify_();
  }
}

void JobLog::append(std::string json) {
  std::vector<std::shared_ptr<Subscription>> told;
  {
    const std::lock_guard lock(mutex_);
    if (closed_) {
      return;
    }
    // Counted before the move below, which may leave the string empty.
    event_bytes_ += json.size();
    events_.push_back({++last_number_, std::move(json)});
    // The newest event stays however large it is, so `back()` below is valid.
    while (events_.size() > 1 && (events_.size() > kept_.events || event_bytes_ > kept_.bytes)) {
      event_bytes_ -= events_.front().json.size();
      events_.pop_front();
    }
    std::erase_if(readers_, [&](const std::weak_ptr<Subscription>& weak) {
      auto reader = weak.lock();
      if (!reader) {
        return true;
      }
      const bool still_reading = reader->offer(events_.back());
      // A reader just cut off is told as well, or it might wait forever.
      told.push_back(std::move(reader));
      return !still_reading;
    });
  }
  // Outside the lock, so a reader's wake-up can never hold up the job's next event.
  for (const auto& reader : told) {
    reader->notify();
  }
}

void JobLog::close() {
  std::vector<std::shared_ptr<Subscription>> told;
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    for (const auto& weak : readers_) {
      if (auto reader = weak.lock()) {
        reader->end();
        told.push_back(std::move(reader));
      }
    }
    readers_.clear();
  }
  for (const auto& reader : told) {
    reader->notify();
  }
}

std::shared_ptr<Subscription> JobLog::subscribe(std::uint64_t after, Subscription::Notify notify) {
  auto reader = std::make_shared<Subscription>(backlog_, std::move(notify));
  // Held across replay and registration, so no new event is missed or delivered twice in between.
  const std::lock_guard lock(mutex_);
  bool still_reading = true;
  for (auto event = events_.begin(); still_reading && event != events_.end(); ++event) {
    if (event->number > after) {
      still_reading = reader->offer(*event);
    }
  }
  // On a closed log the reader still gets the kept events, already ended. No wake-up is sent from
  // here, so the caller must take once unprompted.
  if (closed_) {
    reader->end();
  } else if (still_reading) {
    readers_.push_back(reader);
  }
  return reader;
}

}  // namespace zavo::jobs
