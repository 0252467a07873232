#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "areas/practice/practice_facts.h"

namespace zavo::areas::practice {

// A practice call in two steps, both without the database: the receptionist drafts an answer
// from keyword rules, then the facts check holds any draft that says what the facts don't.
// The drafting step is deliberately naive (it agrees to the caller's price, time or guarantee), so
// the check is what keeps a practice answer, and later a real one, inside the facts.

// What the receptionist knows about the caller so far in one call.
struct CallState {
  std::string name;
  std::string number;
  std::string need;
  bool ended = false;
};

struct PlannedTurn {
  std::string answer;
  // What the receptionist would note on a real call, this turn: "Name: Sam", "Number: ...".
  std::vector<std::string> noted;
  bool ended = false;
  CallState state;
};

// The receptionist's draft for the caller's newest words; "" starts the call with the greeting.
// `today` is the day it is in New Zealand (0 is Monday), for "tomorrow" and the next opening.
PlannedTurn plan_answer(const PracticeFacts& facts, const CallState& state, std::string_view said,
                        int today);

inline constexpr std::string_view kChecker = "facts check";

struct CheckedAnswer {
  bool held = false;
  std::string reason;  // empty unless held
  std::string answer;  // the draft, or what is said instead of a held one
};

// Holds a draft that names a money amount the facts don't hold, agrees to a time the business is
// closed, tells other hours than the facts' (closed on a day they open, or other times), or makes
// a promise nobody on the phone can check.
CheckedAnswer check_answer(std::string_view planned, const PracticeFacts& facts);

}  // namespace zavo::areas::practice
