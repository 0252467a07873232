/*
 * Runs the rule functions over tables of inputs and expected answers, with no server or stored
 * data involved. One table feeds call facts to judge_follow_up and checks the decision, score and
 * level. The other feeds step states to workflow_state and checks the single state they add up to.
 * A new rule is covered by adding a row.
 */
#include <gtest/gtest.h>

#include "areas/calls/follow_up_priority.h"
#include "areas/workflows/workflow_engine.h"

namespace zavo::areas {
namespace {

using calls::CallFacts;
using calls::judge_follow_up;
using workflows::step_counts;
using workflows::workflow_state;

TEST(FollowUpPriority, JudgesEachOutcomeAndItsCircumstances) {
  struct Case {
    CallFacts facts;
    bool needs;
    int score;
    const char* level;
  };
  // Facts left out of a row take their defaults. A bare callback scores 70 and the third fact
  // lifts it to 95, while a missing name takes a lead from 50 down to 35.
  const Case cases[] = {
      {{"callback"}, true, 70, "hot"},
      {{"callback", true, true}, true, 95, "hot"},
      {{"callback", true, true, true, true}, true, 100, "hot"},  // capped
      {{"lead_captured"}, true, 50, "warm"},
      {{"lead_captured", false}, true, 35, "cold"},  // no name
      {{"interested", true, false, false, true}, true, 50, "warm"},
      {{"other"}, true, 20, "cold"},
      {{"a_code_nobody_taught_us"}, true, 20, "cold"},
      {{"booked"}, false, 0, ""},
      {{"opted_out", true, true}, false, 0, ""},  // urgency never overrides opting out
      {{"wrong_number"}, false, 0, ""},
      {{"info_only"}, false, 0, ""},
  };
  for (const auto& c : cases) {
    const auto judgement = judge_follow_up(c.facts);
    EXPECT_EQ(judgement.needs_follow_up, c.needs) << c.facts.outcome;
    if (c.needs) {
      // Ends the test when there is no priority, since the next lines dereference it.
      ASSERT_TRUE(judgement.priority) << c.facts.outcome;
      EXPECT_EQ(judgement.priority->score, c.score) << c.facts.outcome;
      EXPECT_EQ(judgement.priority->level, c.level) << c.facts.outcome;
      EXPECT_FALSE(judgement.priority->reasons.empty());
    } else {
      EXPECT_FALSE(judgement.priority) << c.facts.outcome;
      EXPECT_FALSE(judgement.no_follow_up_reason.empty()) << c.facts.outcome;
    }
  }
}

TEST(WorkflowState, FollowsTheStepsStates) {
  const auto steps = [](std::initializer_list<const char*> states) {
    nlohmann::json list = nlohmann::json::array();
    for (const char* state : states) {
      list.push_back({{"state", state}});
    }
    return list;
  };
  struct Case {
    nlohmann::json steps;
    const char* state;
  };
  // A failure beside a done step gives completed_with_failures, while a failure alone gives
  // failed.
  const Case cases[] = {
      {steps({}), "completed_no_candidates"},
      {steps({"submitted", "done"}), "waiting_for_tesh"},
      {steps({"retryable", "submitted"}), "retryable"},
      {steps({"done", "done"}), "awaiting_review"},
      {steps({"done", "failed"}), "completed_with_failures"},
      {steps({"failed"}), "failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workflow_state(c.steps), c.state) << c.steps.dump();
  }
  // States that no step is in are left out of the counts, not listed as zero.
  EXPECT_EQ(step_counts(steps({"done", "done", "retryable"})),
            (nlohmann::json{{"done", 2}, {"retryable", 1}}));
}

}  // namespace
}  // namespace zavo::areas
