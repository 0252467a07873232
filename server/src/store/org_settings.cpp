/*
 * Keeps JSON documents as text in the org_settings table, one row for each organization and key.
 * Writing dumps a value and replaces the row; both reads end in the same query, one of them with a
 * fallback.
 */
#include "store/org_settings.h"

namespace zavo::store {

std::optional<nlohmann::json> read_org_setting(Database& db, std::string_view organization_id,
                                               std::string_view key) {
  auto statement =
      db.prepare("SELECT value FROM org_settings WHERE organization_id = ? AND key = ?");
  statement.bind_all(organization_id, key);
  if (!statement.step()) {
    return std::nullopt;
  }
  // Text that isn't valid JSON throws here, so a damaged row is not taken for a missing one.
  return nlohmann::json::parse(statement.text(0));
}

nlohmann::json read_org_setting_or(Database& db, std::string_view organization_id,
                                   std::string_view key, nlohmann::json fallback) {
  // A stored JSON null still counts as found; the fallback covers only a missing row.
  auto value = read_org_setting(db, organization_id, key);
  return value ? std::move(*value) : std::move(fallback);
}

void write_org_setting(Database& db, std::string_view organization_id, std::string_view key,
                       const nlohmann::json& value) {
  db.prepare(
        "INSERT INTO org_settings (organization_id, key, value) VALUES (?, ?, ?) "
        "ON CONFLICT (organization_id, key) DO UPDATE SET value = excluded.value")
      .bind_all(organization_id, key, value.dump())
      .run();
}

}  // namespace zavo::store
