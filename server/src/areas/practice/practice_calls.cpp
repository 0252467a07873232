/*
 * Runs one turn of a call under a single lock: idle calls are dropped, the step gets the stored
 * state or a new one, and its result is stored with the time. The lock is held while the step
 * runs, so the step must not call take_turn on the same object.
 */
#include "areas/practice/practice_calls.h"

#include <algorithm>

namespace zavo::areas::practice {

PlannedTurn PracticeCalls::take_turn(std::string_view user_id, std::string_view organization_id,
                                     Clock::time_point now,
                                     const std::function<PlannedTurn(const CallState&)>& step) {
  const std::lock_guard lock(mutex_);
  forget_idle(now);
  Key key{std::string(user_id), std::string(organization_id)};
  auto found = calls_.find(key);
  PlannedTurn planned = step(found != calls_.end() ? found->second.state : CallState{});
  // Room is made only for a new call, so a turn of a stored one never pushes another out.
  if (found == calls_.end()) {
    make_room();
    found = calls_.emplace(std::move(key), Call{}).first;
  }
  found->second = Call{planned.state, now};
  return planned;
}

void PracticeCalls::forget_idle(Clock::time_point now) {
  std::erase_if(calls_,
                [&](const auto& entry) { return now - entry.second.last_word >= limits_.idle; });
}

void PracticeCalls::make_room() {
  while (!calls_.empty() && calls_.size() >= limits_.most_calls) {
    calls_.erase(std::min_element(calls_.begin(), calls_.end(), [](const auto& a, const auto& b) {
      return a.second.last_word < b.second.last_word;
    }));
  }
}

}  // namespace zavo::areas::practice
