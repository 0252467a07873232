/*
 * Keeps the safety state of a business and turns it into refusals of new work. The policy and the
 * pause state are JSON documents stored as organisation settings, and the defaults here stand in
 * for one that was never saved. Connections are JSON documents in their own table, one per
 * provider in each business. The two refuse functions read that state through the functions above
 * them; an empty result lets the caller go on, while a refusal is written to the audit log before
 * it is returned, with the same reason in both.
 */
#include "areas/safety/safety_records.h"

#include "areas/audit/audit_log.h"
#include "store/document_table.h"
#include "store/ids.h"
#include "store/org_settings.h"

namespace zavo::areas::safety {
namespace {

// Built on the first call and shared by the later ones. The key is the provider, so each function
// below names a connection by business and provider, not by the "id" inside its document.
const store::DocumentTable& connections_table() {
  static const store::DocumentTable table(
      {.table = "connections", .key = "provider", .columns = {}, .order = "provider"});
  return table;
}

}  // namespace

nlohmann::json default_policy() {
  return {{"execution_mode", "test_outbox"},
          {"live_actions", nlohmann::json::array()},
          {"approval_ttl_hours", 24}};
}

// The keys are present with null values, so a business that was never paused has the same shape to
// read as one that was.
nlohmann::json default_admin_status() {
  return {{"paused", false},
          {"paused_at", nullptr},
          {"paused_by", nullptr},
          {"paused_reason", nullptr}};
}

nlohmann::json business_policy(store::Connection& db, std::string_view organization_id) {
  return store::read_org_setting_or(db, organization_id, "policy", default_policy());
}

// The 24 here covers a saved policy without the field, while a business with no saved policy gets
// its 24 from default_policy(). Change both together, or the two cases get different lifetimes.
int approval_ttl_hours(store::Connection& db, std::string_view organization_id) {
  return business_policy(db, organization_id).value("approval_ttl_hours", 24);
}

nlohmann::json admin_status(store::Connection& db, std::string_view organization_id) {
  return store::read_org_setting_or(db, organization_id, "admin", default_admin_status());
}

void save_admin_status(store::Connection& db, std::string_view organization_id,
                       const nlohmann::json& status) {
  store::write_org_setting(db, organization_id, "admin", status);
}

std::optional<http::Reply> refuse_while_paused(const http::Call& call) {
  if (admin_status(call.db(), call.caller.organization_id).value("paused", false)) {
    constexpr std::string_view kReason =
        "This business is paused, so nothing new can start. An admin can resume it in Safety.";
    audit::record_event(
        call, "action.denied",
        "ZAVO ONE refused new work from " + call.caller.display_name + ": the business is paused.",
        {{"rule", "paused"}, {"reason", kReason}});
    return http::Reply::refused(423, kReason);
  }
  return std::nullopt;
}

// A new connection counts as active at once. Its sync fields stay null until something saves a
// result.
void insert_connection(store::Connection& db, std::string_view organization_id,
                       std::string_view provider) {
  const nlohmann::json connection = {{"id", store::new_id("conn")},
                                     {"provider", provider},
                                     {"status", "active"},
                                     {"built_in", false},
                                     {"mode", "mock"},
                                     {"last_synced_at", nullptr},
                                     {"last_sync_status", nullptr},
                                     {"last_sync_error", nullptr}};
  connections_table().insert(db, organization_id, provider, connection);
}

std::vector<nlohmann::json> load_connections(store::Connection& db,
                                             std::string_view organization_id) {
  return connections_table().list(db, organization_id);
}

std::optional<nlohmann::json> find_connection(store::Connection& db,
                                              std::string_view organization_id,
                                              std::string_view provider) {
  return connections_table().find(db, organization_id, provider);
}

// The row is chosen by the document's own "provider", which must be present and a string.
void save_connection(store::Connection& db, std::string_view organization_id,
                     const nlohmann::json& connection) {
  connections_table().save(db, organization_id, connection["provider"].get<std::string>(),
                           connection);
}

// A connection that doesn't exist counts as inactive, as does one without a status.
bool connection_active(store::Connection& db, std::string_view organization_id,
                       std::string_view provider) {
  const auto connection = find_connection(db, organization_id, provider);
  return connection && connection->value("status", "") == "active";
}

// Only an active "tesh" connection lets drafting go on, so a business with no such row is refused
// too.
std::optional<http::Reply> refuse_while_office_revoked(const http::Call& call) {
  if (connection_active(call.db(), call.caller.organization_id, "tesh")) {
    return std::nullopt;
  }
  constexpr std::string_view kReason =
      "The office connection is revoked. Reactivate it in Safety, then try again.";
  audit::record_event(call, "action.denied",
                      "ZAVO ONE refused drafting for " + call.caller.display_name +
                          ": the office connection is revoked.",
                      {{"rule", "connection_revoked"}, {"reason", kReason}});
  return http::Reply::refused(409, kReason);
}

}  // namespace zavo::areas::safety
