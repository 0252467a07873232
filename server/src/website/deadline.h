#pragma once

#include <algorithm>
#include <chrono>

namespace zavo::website {

// The one moment a whole fetch must be over by, shared by every step and redirect.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Deadline(std::chrono::milliseconds from_now) : at_(Clock::now() + from_now) {}

  bool passed() const { return Clock::now() >= at_; }
  // What is left, in the whole milliseconds poll() takes; never negative.
  int poll_milliseconds() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24 * 60 * 60 * 1000));
  }

 private:
  Clock::time_point at_;
};

}  // namespace zavo::website
