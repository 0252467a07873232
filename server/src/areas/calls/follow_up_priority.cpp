/*
 * Decides whether a call needs a follow-up and how pressing it is. The outcome picks a rule with a
 * base score; a negative one ends the matter with the reason, and otherwise the facts of the call
 * raise or lower the score. Each adjustment adds its own reason, so the list explains the number.
 */
#include "areas/calls/follow_up_priority.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zavo::areas::calls {
namespace {

struct OutcomeRule {
  std::string_view outcome;
  int base_score;         // negative: no follow-up
  std::string_view text;  // the first reason, or why no follow-up is needed
};

// Order matters in one place: judge_follow_up takes the fourth entry, "other", for unknown
// outcomes, so that entry must stay at index 3.
constexpr std::array<OutcomeRule, 12> kRules = {{
    {"callback", 70, "Asked for a call back"},
    {"lead_captured", 50, "Left their details"},
    {"interested", 40, "Interested, wants to hear more"},
    {"other", 20, "The call ended without a clear next step"},
    {"booked", -1, "Booked during the call."},
    {"transferred", -1, "Put through to a person during the call."},
    {"info_only", -1, "Only asked a question, which was answered."},
    {"not_interested", -1, "Not interested."},
    {"opted_out", -1, "Asked not to be contacted."},
    {"wrong_number", -1, "Wrong number."},
    {"no_answer", -1, "No answer. The campaign tries again by itself."},
    {"in_progress", -1, "The call is still going."},
}};

}  // namespace

FollowUpJudgement judge_follow_up(const CallFacts& facts) {
  const auto rule = std::find_if(kRules.begin(), kRules.end(),
                                 [&](const OutcomeRule& r) { return r.outcome == facts.outcome; });
  // An outcome nobody taught this server: a person should look.
  const OutcomeRule chosen = rule != kRules.end() ? *rule : kRules[3];
  // Facts such as urgency can't bring back a follow-up the outcome has ruled out.
  if (chosen.base_score < 0) {
    return {false, std::nullopt, std::string(chosen.text)};
  }
  Priority priority;
  priority.score = chosen.base_score;
  priority.reasons.emplace_back(chosen.text);
  if (facts.urgent) {
    priority.score += 25;
    priority.reasons.emplace_back("Said it was urgent");
  }
  if (facts.returning_customer) {
    priority.score += 10;
    priority.reasons.emplace_back("Returning customer");
  }
  if (facts.asked_about_price) {
    priority.score += 10;
    priority.reasons.emplace_back("Asked about price");
  }
  if (!facts.has_name) {
    priority.score -= 15;
    priority.reasons.emplace_back("Did not leave a name");
  }
  // An urgent callback from a named returning customer who asked about price makes 70 + 25 + 10 +
  // 10 = 115, held at 100.
  priority.score = std::clamp(priority.score, 0, 100);
  // Both limits belong to the higher level: a plain callback with a name scores 70 and is hot,
  // without a name 55 and warm. An "interested" caller drops from 40, warm, to 25, cold, in the
  // same way.
  priority.level = priority.score >= 70 ? "hot" : priority.score >= 40 ? "warm" : "cold";
  return {true, std::move(priority), {}};
}

nlohmann::json priority_json(const Priority& priority) {
  return {{"score", priority.score}, {"level", priority.level}, {"reasons", priority.reasons}};
}

}  // namespace zavo::areas::calls
