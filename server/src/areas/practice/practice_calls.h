#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "areas/practice/practice_engine.h"

namespace zavo::areas::practice {

// The practice calls going on, kept in memory only and never in the database: one per person and
// business, each forgotten after a while without a word, and at most so many at once (the one
// left alone longest goes first), so nobody can make the server hold more.
class PracticeCalls {
 public:
  using Clock = std::chrono::steady_clock;
  struct Limits {
    std::size_t most_calls = 500;
    Clock::duration idle = std::chrono::minutes(30);
  };

  explicit PracticeCalls(Limits limits) : limits_(limits) {}
  PracticeCalls() : PracticeCalls(Limits{}) {}

  // One turn of the call of `user_id` in `organization_id`: `step` is handed what the call knows
  // so far (a new call's state when there is none) and its turn's state is kept. Turns of the
  // same call run one at a time.
  PlannedTurn take_turn(std::string_view user_id, std::string_view organization_id,
                        Clock::time_point now,
                        const std::function<PlannedTurn(const CallState&)>& step);

 private:
  struct Call {
    CallState state;
    Clock::time_point last_word;
  };
  using Key = std::pair<std::string, std::string>;

  void forget_idle(Clock::time_point now);
  void make_room();

  const Limits limits_;
  std::mutex mutex_;
  std::map<Key, Call, std::less<>> calls_;
};

}  // namespace zavo::areas::practice
