/*
 * Stores settings as whole JSON documents, passing each read and write to one shared DocumentTable
 * keyed by business and setting name.
 */
#include "store/org_settings.h"

#include "store/document_table.h"

namespace zavo::store {
namespace {

const store::DocumentTable& settings_table() {
  // Built on the first call and shared by later ones. With no extra columns, nothing is copied out
  // of the document.
  static const store::DocumentTable table(
      {.table = "org_settings", .key = "key", .document = "value", .columns = {}, .order = "key"});
  return table;
}

}  // namespace

std::optional<nlohmann::json> read_org_setting(Connection& db, std::string_view organization_id,
                                               std::string_view key) {
  return settings_table().find(db, organization_id, key);
}

nlohmann::json read_org_setting_or(Connection& db, std::string_view organization_id,
                                   std::string_view key, nlohmann::json fallback) {
  auto value = read_org_setting(db, organization_id, key);
  // The fallback serves only when nothing was found; a JSON null that was read is returned as it
  // is.
  return value ? std::move(*value) : std::move(fallback);
}

void write_org_setting(Connection& db, std::string_view organization_id, std::string_view key,
                       const nlohmann::json& value) {
  settings_table().put(db, organization_id, key, value);
}

}  // namespace zavo::store
