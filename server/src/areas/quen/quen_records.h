#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::quen {

// The receptionist's records of one business, each a JSON document: leads (people who may buy),
// call-back tasks, calls, outbound campaigns, and the front desk (what it says and how it answers).

// Leads, newest first.
std::vector<nlohmann::json> load_leads(store::Connection& db, std::string_view organization_id);
// How many leads are at each stage, by the stage's code.
std::map<std::string, int, std::less<>> count_leads_by_stage(store::Connection& db,
                                                             std::string_view organization_id);
std::optional<nlohmann::json> find_lead(store::Connection& db, std::string_view organization_id,
                                        std::string_view lead_id);
void insert_lead(store::Connection& db, std::string_view organization_id,
                 const nlohmann::json& lead);
void save_lead(store::Connection& db, std::string_view organization_id, const nlohmann::json& lead);

// Tasks still open, soonest due first, those without a due time last.
std::vector<nlohmann::json> load_open_tasks(store::Connection& db,
                                            std::string_view organization_id);
std::optional<nlohmann::json> find_task(store::Connection& db, std::string_view organization_id,
                                        std::string_view task_id);
void insert_task(store::Connection& db, std::string_view organization_id,
                 const nlohmann::json& task);
void save_task(store::Connection& db, std::string_view organization_id, const nlohmann::json& task);

// Calls, newest first.
std::vector<nlohmann::json> load_calls(store::Connection& db, std::string_view organization_id);
// Calls that started at or after `since` (as iso_utc writes it), newest first.
std::vector<nlohmann::json> load_calls_since(store::Connection& db,
                                             std::string_view organization_id,
                                             std::string_view since);
// Whether any call came on this channel ("browser" for practice calls).
bool any_call_on(store::Connection& db, std::string_view organization_id, std::string_view channel);
std::optional<nlohmann::json> find_call(store::Connection& db, std::string_view organization_id,
                                        std::string_view call_id);
void insert_call(store::Connection& db, std::string_view organization_id,
                 const nlohmann::json& call);

// Campaigns in the order they were made.
std::vector<nlohmann::json> load_campaigns(store::Connection& db, std::string_view organization_id);
std::optional<nlohmann::json> find_campaign(store::Connection& db, std::string_view organization_id,
                                            std::string_view campaign_id);
void insert_campaign(store::Connection& db, std::string_view organization_id,
                     const nlohmann::json& campaign);
void save_campaign(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& campaign);

// The business's one front-desk record; nothing before anything was saved.
std::optional<nlohmann::json> find_front_desk(store::Connection& db,
                                              std::string_view organization_id);
void save_front_desk(store::Connection& db, std::string_view organization_id,
                     const nlohmann::json& front_desk);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::quen
