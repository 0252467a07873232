#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "http/call.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::audit {

// One line of a business's activity log. The log only grows: the schema refuses changes and
// deletions.
struct Entry {
  std::string organization_id;
  // A dotted code; the part before the first dot is its category ("approval.approved").
  std::string action;
  std::string sentence;
  // Absent for the system itself.
  std::optional<std::string> actor_name;
  std::string correlation_id;
  nlohmann::json metadata = nlohmann::json::object();
  store::TimePoint at = store::now();
};

void record(store::Connection& db, const Entry& entry);

// Appends an event for the calling person in their business, tied to this request.
void record_event(const http::Call& call, std::string_view action, std::string sentence,
                  nlohmann::json metadata = nlohmann::json::object());

std::string category_of(std::string_view action);

// The business's newest events first, at most `limit`, as GET /v1/audit-events lists them;
// optionally only one category or one request's.
nlohmann::json list_events(store::Connection& db, std::string_view organization_id,
                           const std::optional<std::string>& category,
                           const std::optional<std::string>& correlation_id, int limit);
// The categories the business's log holds, in name order.
nlohmann::json list_categories(store::Connection& db, std::string_view organization_id);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::audit
