/*
 * Answers a member's request for the activity log with the newest events and the list of
 * categories. The business comes from the signed-in caller and not from the query, so a member
 * sees only their own business's log.
 */
#include "areas/audit/audit_routes.h"

#include "areas/audit/audit_log.h"

namespace zavo::areas::audit {
namespace {

using auth::Access;
using http::Call;
using http::Reply;

// Events beyond the newest 200 are left out of the reply.
constexpr int kMostEvents = 200;

Reply list(Call& call) {
  const auto& org = call.caller.organization_id;
  return Reply::ok({{"events", list_events(call.db(), org, call.query("category"),
                                           call.query("correlation_id"), kMostEvents)},
                    {"categories", list_categories(call.db(), org)}});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/audit-events", Access::member, list);
}

}  // namespace zavo::areas::audit
