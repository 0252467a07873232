#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/clock.h"

namespace zavo::areas::redteam {

// The TXT record whose publication proves the business owns a target's domain. The token in it
// is no secret: it is made to be published.
std::string txt_name(std::string_view target_value);
std::string txt_value(std::string_view verification_token);

// A target as first added: a new id and a new token of 32 random hex digits, not verified yet.
nlohmann::json new_target(std::string_view id, std::string_view value);

// The engagement's target with that id; nullptr when it has none.
const nlohmann::json* find_target(const nlohmann::json& engagement, std::string_view target_id);
nlohmann::json* find_target(nlohmann::json& engagement, std::string_view target_id);

bool is_verified(const nlohmann::json& target);

// What the console shows: a target {id, value, verified, verified_at, txt_name, txt_value}, an
// engagement in the list {id, name, status, client_name, verified_target_count, target_count},
// and an engagement in full, with whether a test can be asked for at `now`.
nlohmann::json target_view(const nlohmann::json& target);
nlohmann::json engagement_entry(const nlohmann::json& engagement);
nlohmann::json engagement_detail(const nlohmann::json& engagement, store::TimePoint now);

}  // namespace zavo::areas::redteam
