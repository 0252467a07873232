#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zavo::net {

// Deadlines of connections, each with at most one, earliest first: the I/O thread sleeps until
// the first one and then takes every deadline that has passed.
class DeadlineQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint64_t;

  // Sets the deadline of `id`, replacing the one it had.
  void arm(Id id, Clock::time_point when);
  // Whether `id` had a deadline.
  bool disarm(Id id);
  bool armed(Id id) const { return deadlines_.contains(id); }
  bool empty() const { return order_.empty(); }
  std::optional<Clock::time_point> earliest() const;
  // The id whose deadline comes first.
  std::optional<Id> first() const;
  // Removes and returns, earliest first, the ids whose deadline is at or before `now`.
  std::vector<Id> take_expired(Clock::time_point now);
  void clear();

 private:
  std::set<std::pair<Clock::time_point, Id>> order_;
  std::unordered_map<Id, Clock::time_point> deadlines_;
};

}  // namespace zavo::net
