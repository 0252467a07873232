#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "areas/practice/opening_hours.h"
#include "store/database.h"

namespace zavo::areas::practice {

struct Offering {
  std::string name;
  std::string description;
  std::string price;  // as the owner wrote it: "From $185 incl GST", or empty
};

struct FaqEntry {
  std::string question;
  std::string answer;
};

// Everything a practice call may say about the business.
struct PracticeFacts {
  std::string business_name;
  std::string assistant_name;
  std::string greeting;
  // False while the business has not approved facts of its own and example facts stand in.
  bool approved = false;
  std::string about;
  std::string hours_note;
  // The hours the note states: the one account of when the business is open that a call gives,
  // checks agreements against and offers times in.
  OpeningHours hours;
  std::vector<Offering> offerings;
  std::vector<FaqEntry> faq;
};

// Facts as the front desk keeps them ({about, hours_note, offerings: [{name, description, price}],
// faq: [{q, a}]}); anything not text is left out.
PracticeFacts facts_from(const nlohmann::json& facts);

// The facts of a small trade business, for a business that has not approved its own yet.
PracticeFacts example_facts();

inline constexpr std::string_view kExampleFactsNote =
    "These are example facts. Approve your own in Set up and practice calls use them.";

// Reads the business's front desk: its approved facts, hours included, and the receptionist's
// name and greeting. The hours in the business's Settings are not read: callers hear the hours the
// owner approved, and a change in Settings asks the owner to review them. Reads only.
PracticeFacts load_practice_facts(store::Connection& db, std::string_view organization_id,
                                  std::string_view business_name);

}  // namespace zavo::areas::practice
