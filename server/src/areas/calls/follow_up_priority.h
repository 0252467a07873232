#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zavo::areas::calls {

// What the receptionist noted about a call, as far as judging its follow-up goes.
struct CallFacts {
  std::string outcome;
  bool has_name = true;
  bool urgent = false;
  bool returning_customer = false;
  bool asked_about_price = false;
};

struct Priority {
  int score = 0;      // 0..100, the review queue's sort key
  std::string level;  // "hot", "warm" or "cold"
  std::vector<std::string> reasons;
};

struct FollowUpJudgement {
  bool needs_follow_up = false;
  std::optional<Priority> priority;
  // Why no follow-up is needed (empty when one is).
  std::string no_follow_up_reason;
};

// The server does the judging; the console only shows it.
FollowUpJudgement judge_follow_up(const CallFacts& facts);

nlohmann::json priority_json(const Priority& priority);

}  // namespace zavo::areas::calls
