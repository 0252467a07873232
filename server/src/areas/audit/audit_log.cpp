/*
 * Writes and reads the activity log kept in audit_events. Both ways of recording end in one
 * insert: record_event fills an entry from the signed-in caller and the request, then hands it to
 * record. The sentence, actor and metadata are stored as one JSON document, while the fields used
 * for filtering and ordering have columns of their own, and list_events joins the two again.
 */
#include "areas/audit/audit_log.h"

#include "store/ids.h"

namespace zavo::areas::audit {

using nlohmann::json;

namespace {

// Each filter is bound twice, once for the null test and once for the comparison, so a null
// switches it off. seq settles the order of events with the same created_at.
constexpr std::string_view kEventsSql =
    "SELECT id, action, correlation_id, created_at, data FROM audit_events "
    "WHERE organization_id = ? AND (? IS NULL OR category = ?) AND "
    "(? IS NULL OR correlation_id = ?) ORDER BY created_at DESC, seq DESC LIMIT ?";
// Read from the index audit_by_category alone, one entry per event, no document.
constexpr std::string_view kCategoriesSql =
    "SELECT DISTINCT category FROM audit_events WHERE organization_id = ? ORDER BY category";

}  // namespace

std::string category_of(std::string_view action) {
  // Without a dot, find gives npos and the whole action becomes the category;
  // "product.checkout.opened" gives "product".
  return std::string(action.substr(0, action.find('.')));
}

void record(store::Connection& db, const Entry& entry) {
  json data = {{"sentence", entry.sentence}, {"metadata", entry.metadata}};
  // Left out rather than stored as null, because list_events shows an actor whenever the key
  // exists.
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

void record_event(const http::Call& call, std::string_view action, std::string sentence,
                  json metadata) {
  record(call.db(), {.organization_id = call.caller.organization_id,
                     .action = std::string(action),
                     .sentence = std::move(sentence),
                     .actor_name = call.caller.display_name,
                     .correlation_id = call.request_id,
                     .metadata = std::move(metadata),
                     .at = store::now()});
}

json list_events(store::Connection& db, std::string_view organization_id,
                 const std::optional<std::string>& category,
                 const std::optional<std::string>& correlation_id, int limit) {
  auto statement = db.prepare(kEventsSql);
  // SQLite takes a negative LIMIT as no limit, so the cap holds only for zero or more.
  statement.bind_all(organization_id, category, category, correlation_id, correlation_id, limit);
  json events = json::array();
  while (statement.step()) {
    const json data = json::parse(statement.text_view(4));
    json event = {{"id", statement.text(0)},
                  {"action", statement.text(1)},
                  {"correlation_id", statement.text(2)},
                  {"created_at", statement.text(3)},
                  {"metadata", data.value("metadata", json::object())}};
    // An event with a missing or empty sentence is listed without that key, so readers must cope
    // with its absence.
    if (data.contains("sentence") && data["sentence"].is_string() &&
        !data["sentence"].get<std::string>().empty()) {
      event["sentence"] = data["sentence"];
    }
    if (data.contains("actor_name")) {
      event["actor_name"] = data["actor_name"];
    }
    events.push_back(std::move(event));
  }
  return events;
}

json list_categories(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(kCategoriesSql);
  statement.bind_all(organization_id);
  json categories = json::array();
  while (statement.step()) {
    categories.push_back(statement.text(0));
  }
  return categories;
}

store::HotQueries hot_queries() {
  return {{"audit.events", std::string(kEventsSql)},
          {"audit.categories", std::string(kCategoriesSql)}};
}

}  // namespace zavo::areas::audit
