/*
 * Keeps a business's connections as one JSON record per provider, and supplies the default safety
 * policy and pause state. A connection is changed by loading it with find_connection, editing the
 * JSON and passing the whole record to save_connection, as import_calls does; nothing is merged,
 * so fields left out are lost.
 */
#include "areas/frame/safety_records.h"

#include "store/ids.h"

namespace zavo::areas::frame {

nlohmann::json default_policy() {
  return {{"execution_mode", "test_outbox"},
          {"live_actions", nlohmann::json::array()},
          {"approval_ttl_hours", 24}};
}

// The Today page passes this as the fallback for the admin setting; the null fields keep the keys
// present while nothing is paused.
nlohmann::json default_admin_status() {
  return {{"paused", false},
          {"paused_at", nullptr},
          {"paused_by", nullptr},
          {"paused_reason", nullptr}};
}

void insert_connection(store::Database& db, std::string_view organization_id,
                       std::string_view provider) {
  // A new connection is active but has not synced yet, so its sync fields start as null;
  // import_calls fills them in.
  const nlohmann::json connection = {{"id", store::new_id("conn")},
                                     {"provider", provider},
                                     {"status", "active"},
                                     {"built_in", false},
                                     {"mode", "mock"},
                                     {"last_synced_at", nullptr},
                                     {"last_sync_status", nullptr},
                                     {"last_sync_error", nullptr}};
  db.prepare("INSERT INTO connections (organization_id, provider, data) VALUES (?, ?, ?)")
      .bind_all(organization_id, provider, connection.dump())
      .run();
}

std::vector<nlohmann::json> load_connections(store::Database& db,
                                             std::string_view organization_id) {
  auto statement =
      db.prepare("SELECT data FROM connections WHERE organization_id = ? ORDER BY provider");
  statement.bind_all(organization_id);
  std::vector<nlohmann::json> connections;
  while (statement.step()) {
    connections.push_back(nlohmann::json::parse(statement.text(0)));
  }
  return connections;
}

std::optional<nlohmann::json> find_connection(store::Database& db, std::string_view organization_id,
                                              std::string_view provider) {
  auto statement =
      db.prepare("SELECT data FROM connections WHERE organization_id = ? AND provider = ?");
  statement.bind_all(organization_id, provider);
  if (!statement.step()) {
    return std::nullopt;
  }
  return nlohmann::json::parse(statement.text(0));
}

// The record's own provider picks the row, so it must be there as a string. This is a plain
// UPDATE: with no matching row it writes nothing, so insert_connection has to come first.
void save_connection(store::Database& db, std::string_view organization_id,
                     const nlohmann::json& connection) {
  db.prepare("UPDATE connections SET data = ? WHERE organization_id = ? AND provider = ?")
      .bind_all(connection.dump(), organization_id, connection["provider"].get<std::string>())
      .run();
}

}  // namespace zavo::areas::frame
