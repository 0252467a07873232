#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "http/call.h"
#include "http/reply.h"
#include "store/database.h"

namespace zavo::areas::safety {

// Running approved actions stays inside ZAVO ONE ("test_outbox"); no action kind runs live.
nlohmann::json default_policy();
nlohmann::json default_admin_status();

nlohmann::json business_policy(store::Connection& db, std::string_view organization_id);
int approval_ttl_hours(store::Connection& db, std::string_view organization_id);
nlohmann::json admin_status(store::Connection& db, std::string_view organization_id);
void save_admin_status(store::Connection& db, std::string_view organization_id,
                       const nlohmann::json& status);

// Pausing stops new imports, drafts, decisions and actions; reading still works. The refusal
// is recorded.
std::optional<http::Reply> refuse_while_paused(const http::Call& call);

// Connections to the phone ("quen") and the office ("tesh").
void insert_connection(store::Connection& db, std::string_view organization_id,
                       std::string_view provider);
std::vector<nlohmann::json> load_connections(store::Connection& db,
                                             std::string_view organization_id);
std::optional<nlohmann::json> find_connection(store::Connection& db,
                                              std::string_view organization_id,
                                              std::string_view provider);
void save_connection(store::Connection& db, std::string_view organization_id,
                     const nlohmann::json& connection);
bool connection_active(store::Connection& db, std::string_view organization_id,
                       std::string_view provider);

// The office writes every draft: while its connection is revoked nothing is drafted. The refusal
// is recorded.
std::optional<http::Reply> refuse_while_office_revoked(const http::Call& call);

}  // namespace zavo::areas::safety
