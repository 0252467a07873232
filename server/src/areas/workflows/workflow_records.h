#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::workflows {

// Stores a new workflow with the idempotency key of the request that started it, if any.
void insert_workflow_record(store::Connection& db, std::string_view organization_id,
                            const nlohmann::json& workflow,
                            const std::optional<std::string>& idempotency_key);
void save_workflow(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& workflow);

std::optional<nlohmann::json> find_workflow(store::Connection& db, std::string_view organization_id,
                                            std::string_view workflow_id);
std::optional<nlohmann::json> find_workflow_by_key(store::Connection& db,
                                                   std::string_view organization_id,
                                                   std::string_view idempotency_key);
// Newest first, at most `limit`.
std::vector<nlohmann::json> load_workflows(store::Connection& db, std::string_view organization_id,
                                           int limit);
// The workflows with steps still to write: waiting for the office or to retry.
std::vector<nlohmann::json> load_unfinished_workflows(store::Connection& db,
                                                      std::string_view organization_id);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::workflows
