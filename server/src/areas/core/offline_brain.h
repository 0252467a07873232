#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "areas/core/core_snapshot.h"

namespace zavo::areas::core {

// A button under an answer: "open" a fragment, "open_approval", "import" or "draft".
struct AnswerAction {
  std::string kind;
  std::string label;
  std::string target;       // for "open"
  std::string approval_id;  // for "open_approval"
};

// An answer in the text the console renders: plain lines, lists as lines starting "- ".
struct Answer {
  std::string text;
  std::vector<AnswerAction> actions;
  std::vector<std::string> sources;
  // Built from the business's records.
  bool verified = false;
  // False only for "I don't know that yet".
  bool recognised = false;
};

// Answers from the snapshot alone: about the people the question names, or else by what it
// asks about; what the snapshot does not hold gets "I don't know that yet".
Answer answer_offline(const Snapshot& snapshot, std::string_view question);

// What the offline brain would say on each subject it knows, for a brief of the business's facts.
std::vector<std::string> facts_in_words(const Snapshot& snapshot);

// The questions the offline brain answers well, for the console to offer.
std::vector<std::string> offline_suggestions();

// "45 minutes", "1 hour", "3 days".
std::string waited_for(store::TimePoint since, store::TimePoint now);

}  // namespace zavo::areas::core
