/*
 * Answers requests for a business's audit trail. One query reads the newest events, narrowed by an
 * optional category and correlation id, and reshapes each row's stored JSON for the reply; a
 * second collects the category names in use. Both are bound to the caller's organization.
 */
#include "areas/frame/frame_routes.h"

namespace zavo::areas::frame {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

constexpr int kMostEvents = 200;

Reply list_events(Call& call) {
  const auto& org = call.caller.organization_id;
  const auto category = call.query("category");
  const auto correlation = call.query("correlation_id");
  auto statement = call.db().prepare(
      "SELECT id, action, correlation_id, created_at, data FROM audit_events "
      "WHERE organization_id = ? AND (? IS NULL OR category = ?) AND "
      "(? IS NULL OR correlation_id = ?) ORDER BY seq DESC LIMIT ?");
  // Each filter is bound twice: a missing one must arrive as NULL so that its IS NULL test lets
  // every row through.
  statement.bind_all(org, category, category, correlation, correlation, kMostEvents);
  json events = json::array();
  while (statement.step()) {
    const json data = json::parse(statement.text(4));
    json event = {{"id", statement.text(0)},
                  {"action", statement.text(1)},
                  {"correlation_id", statement.text(2)},
                  {"created_at", statement.text(3)},
                  {"metadata", data.value("metadata", json::object())}};
    // An absent, non-string or empty sentence leaves the key out, so readers can't count on
    // finding it.
    if (data.contains("sentence") && data["sentence"].is_string() &&
        !data["sentence"].get<std::string>().empty()) {
      event["sentence"] = data["sentence"];
    }
    if (data.contains("actor_name")) {
      event["actor_name"] = data["actor_name"];
    }
    events.push_back(std::move(event));
  }
  // The filters and the row limit don't apply here, so the list stays whole while one category is
  // selected.
  auto kinds = call.db().prepare(
      "SELECT category FROM audit_events WHERE organization_id = ? GROUP BY category "
      "ORDER BY category");
  kinds.bind_all(org);
  json categories = json::array();
  while (kinds.step()) {
    categories.push_back(kinds.text(0));
  }
  return Reply::ok({{"events", events}, {"categories", categories}});
}

}  // namespace

void register_audit_routes(http::Router& router) {
  router.get("/v1/audit-events", Access::member, list_events);
}

}  // namespace zavo::areas::frame
