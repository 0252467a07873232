#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::office {

// Ties an office draft's approval to its exact words and figures.
std::string content_digest(const nlohmann::json& draft);

// Stores a new office draft (quote, invoice, email, post, summary or design) and returns it with
// its id and digest.
nlohmann::json insert_office_draft(store::Connection& db, std::string_view organization_id,
                                   nlohmann::json draft, store::TimePoint created_at);

// Newest first.
std::vector<nlohmann::json> load_office_drafts(store::Connection& db,
                                               std::string_view organization_id);

}  // namespace zavo::areas::office
