#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::office {

// How people call a kind of draft: "Quote", "Social post", "Weekly summary"; "Draft" for others.
std::string kind_label(std::string_view kind);

// Ties an office draft's approval to its exact words and figures.
std::string content_digest(const nlohmann::json& draft);

// Stores a new office draft (quote, invoice, email, post, summary or design) and returns it with
// its id and digest.
nlohmann::json insert_office_draft(store::Connection& db, std::string_view organization_id,
                                   nlohmann::json draft, store::TimePoint created_at);

std::optional<nlohmann::json> find_office_draft(store::Connection& db,
                                                std::string_view organization_id,
                                                std::string_view draft_id);
// Writes the draft back with its digest worked out again, so the digest always names what the
// draft says now.
void save_office_draft(store::Connection& db, std::string_view organization_id,
                       nlohmann::json& draft);

// How many office drafts wait for a decision.
std::int64_t count_undecided_office_drafts(store::Connection& db, std::string_view organization_id);

// Newest first.
std::vector<nlohmann::json> load_office_drafts(store::Connection& db,
                                               std::string_view organization_id);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::office
