/*
 * Holds each deadline twice, in a set sorted by time and in a map by id, and both must change
 * together. The map supplies the exact pair to erase from the set, which spares a search through
 * it.
 */
#include "net/deadline_queue.h"

namespace zavo::net {

void DeadlineQueue::arm(Id id, Clock::time_point when) {
  // emplace would keep an existing map entry, so the old deadline has to go first.
  disarm(id);
  order_.emplace(when, id);
  deadlines_.emplace(id, when);
}

bool DeadlineQueue::disarm(Id id) {
  const auto found = deadlines_.find(id);
  if (found == deadlines_.end()) {
    return false;
  }
  order_.erase({found->second, id});
  deadlines_.erase(found);
  return true;
}

std::optional<DeadlineQueue::Clock::time_point> DeadlineQueue::earliest() const {
  if (order_.empty()) {
    return std::nullopt;
  }
  return order_.begin()->first;
}

std::optional<DeadlineQueue::Id> DeadlineQueue::first() const {
  if (order_.empty()) {
    return std::nullopt;
  }
  return order_.begin()->second;
}

std::vector<DeadlineQueue::Id> DeadlineQueue::take_expired(Clock::time_point now) {
  std::vector<Id> expired;
  while (!order_.empty() && order_.begin()->first <= now) {
    expired.push_back(order_.begin()->second);
    // Erase from the map first: the id is read from the set's front, which the next step destroys.
    deadlines_.erase(order_.begin()->second);
    order_.erase(order_.begin());
  }
  return expired;
}

void DeadlineQueue::clear() {
  order_.clear();
  deadlines_.clear();
}

}  // namespace zavo::net
