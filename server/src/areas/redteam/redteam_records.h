#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::redteam {

// Red Team's records of one business, each a JSON document.
//
// An engagement is the signed agreement a test runs under: {id, name, status ("draft", "active",
// "completed", "stopped"), starts_at, ends_at, client_name, authorised_by_name,
// authorisation_reference, stopped_reason, allowed_tests: [codes], active_testing_authorised,
// created_at, targets: [{id, value, verification_token, verified_at (or null)}]}.
//
// A scan is one test's result: {id, engagement_id, target_id, target_value, test_type, status
// ("finished", "failed"), created_at, finished_at, error, findings: [{id, title, severity,
// description, recommendation}]}.

// Engagements, newest first.
std::vector<nlohmann::json> load_engagements(store::Connection& db,
                                             std::string_view organization_id);
std::optional<nlohmann::json> find_engagement(store::Connection& db,
                                              std::string_view organization_id,
                                              std::string_view engagement_id);
void insert_engagement(store::Connection& db, std::string_view organization_id,
                       const nlohmann::json& engagement);
void save_engagement(store::Connection& db, std::string_view organization_id,
                     const nlohmann::json& engagement);

// Scans, newest first.
std::vector<nlohmann::json> load_scans(store::Connection& db, std::string_view organization_id);
std::optional<nlohmann::json> find_scan(store::Connection& db, std::string_view organization_id,
                                        std::string_view scan_id);
void insert_scan(store::Connection& db, std::string_view organization_id,
                 const nlohmann::json& scan);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::redteam
