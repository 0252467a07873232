#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "areas/core/core_snapshot.h"
#include "areas/core/offline_brain.h"

namespace zavo::areas::core {

// Answers from the records of calls, people, money and the business's details; `words` are the
// question's (question_words.h).

// Everything the records say about each named person: whether they may be contacted, their
// calls, quotes, invoices, bookings and approvals.
Answer about_people(const Snapshot& snapshot, const std::vector<std::string>& names,
                    const std::vector<std::string>& words);

// Who asked not to be contacted, and who has not agreed to phone calls.
Answer not_to_contact(const Snapshot& snapshot);

// Quotes waiting and what they are worth, or invoices overdue and waiting.
Answer money(const Snapshot& snapshot, const std::vector<std::string>& words);

// The calls on record, or those the question picks: wrong numbers, callers who left no name,
// those (not) interested, or calls about a subject.
Answer calls(const Snapshot& snapshot, const std::vector<std::string>& words);

// The GST number, or the area the business works in.
Answer business_facts(const Snapshot& snapshot, const std::vector<std::string>& words);

}  // namespace zavo::areas::core
