#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace zavo::areas::frame {

// Running approved actions stays inside ZAVO ONE ("test_outbox"); no action kind runs live.
nlohmann::json default_policy();
nlohmann::json default_admin_status();

// Connections to the phone ("quen") and the office ("tesh").
void insert_connection(store::Database& db, std::string_view organization_id,
                       std::string_view provider);
std::vector<nlohmann::json> load_connections(store::Database& db, std::string_view organization_id);
std::optional<nlohmann::json> find_connection(store::Database& db, std::string_view organization_id,
                                              std::string_view provider);
void save_connection(store::Database& db, std::string_view organization_id,
                     const nlohmann::json& connection);

}  // namespace zavo::areas::frame
