#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "store/database.h"

namespace zavo::areas::quen {

// Something the receptionist can do on the phone, which the owner switches on or off.
struct PhoneFeature {
  std::string_view key;
  std::string_view title;
  std::string_view description;
  // Not every feature is offered yet; those can't be switched on.
  bool available;
  bool on_by_default;
};

std::span<const PhoneFeature> phone_feature_catalogue();
const PhoneFeature* find_phone_feature(std::string_view key);

// The business's front desk as stored, with everything never saved at its starting value:
// {facts_approved, facts, draft (or null), caller, features}.
nlohmann::json load_front_desk(store::Connection& db, std::string_view organization_id);

// The set-up steps, [{key, title, text, done}], in the order the owner takes them.
nlohmann::json front_desk_steps(store::Connection& db, std::string_view organization_id,
                                const nlohmann::json& desk);
// {done, total, steps: [{title, done}]} for the overview.
nlohmann::json setup_progress(const nlohmann::json& steps);

// What GET .../frontdesk answers.
nlohmann::json front_desk_reply(store::Connection& db, std::string_view organization_id,
                                const nlohmann::json& desk);

// A draft to change the approved facts of `desk` in, with no questions for the owner yet.
nlohmann::json draft_of_approved_facts(const nlohmann::json& desk);

// After the hours in Settings changed to `hours_in_words` ("Monday to Friday 7:30 am to 5 pm",
// empty when closed every day): callers still hear the approved facts, and their draft, made from
// them when there is none, asks the owner to check its hours until it is approved or discarded. A
// business with neither approved facts nor a draft has nothing to review.
void ask_owner_to_review_hours(store::Connection& db, std::string_view organization_id,
                               std::string_view hours_in_words);

// Facts with nothing in them: {about, hours_note, offerings, faq}.
nlohmann::json empty_facts();

}  // namespace zavo::areas::quen
