/*
 * Turns an audit entry into one inserted row, with the sentence, metadata and actor packed into a
 * JSON column.
 */
#include "audit/audit_log.h"

#include "store/ids.h"

namespace zavo::audit {

// With no dot, find gives npos and substr keeps the whole action as its category.
std::string category_of(std::string_view action) {
  return std::string(action.substr(0, action.find('.')));
}

void record(store::Database& db, const Entry& entry) {
  nlohmann::json data = {{"sentence", entry.sentence}, {"metadata", entry.metadata}};
  // A system entry has no actor_name key at all, rather than a null one.
  if (entry.actor_name) {
    data["actor_name"] = *entry.actor_name;
  }
  db.prepare(
        "INSERT INTO audit_events (id, organization_id, category, action, correlation_id, "
        "created_at, data) VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(store::new_id("evt"), entry.organization_id, category_of(entry.action),
                entry.action, entry.correlation_id, store::iso_utc(entry.at), data.dump())
      .run();
}

}  // namespace zavo::audit
