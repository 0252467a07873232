#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace zavo::jobs {

// Items due at given times, taken in time order (and in the order they came at the same time).
// Not safe across threads by itself.
template <typename Item>
class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;

  void add(Clock::time_point due, Item item) {
    timers_.push_back({due, next_order_++, std::move(item)});
    std::push_heap(timers_.begin(), timers_.end(), later);
  }

  std::optional<Clock::time_point> next_due() const {
    if (timers_.empty()) {
      return std::nullopt;
    }
    return timers_.front().due;
  }

  // Every item due at `now` or before, earliest first.
  std::vector<Item> take_due(Clock::time_point now) {
    std::vector<Item> due;
    while (!timers_.empty() && timers_.front().due <= now) {
      std::pop_heap(timers_.begin(), timers_.end(), later);
      due.push_back(std::move(timers_.back().item));
      timers_.pop_back();
    }
    return due;
  }

 private:
  struct Timer {
    Clock::time_point due;
    std::uint64_t order;
    Item item;
  };
  // Reversed, so the heap's front is the earliest.
  static bool later(const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  }
  std::vector<Timer> timers_;
  std::uint64_t next_order_ = 0;
};

}  // namespace zavo::jobs
