/*
 * Answers the calls about a business's engagements and scans and registers them with the router.
 * The handlers here load records under the caller's organization id and send them through view
 * functions, so a stored document isn't returned as it is. All routes but verification are wrapped
 * so that a business without Red Team linked is refused before the handler runs; verification
 * makes that check inside its own transactions.
 */
#include "areas/redteam/redteam_routes.h"

#include <algorithm>

#include "areas/redteam/engagement_lookup.h"
#include "areas/redteam/engagement_view.h"
#include "areas/redteam/redteam_account.h"
#include "areas/redteam/redteam_records.h"
#include "areas/redteam/scan_request.h"
#include "areas/redteam/scan_view.h"
#include "areas/redteam/target_verification.h"

namespace zavo::areas::redteam {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// The handler is copied into the closure, so it still exists when a call arrives long after
// registration has finished.
template <typename Handle>
http::Handler linked_only(Handle handle) {
  return [handle](Call& call) {
    if (auto refusal = refuse_unless_linked(call)) {
      return *refusal;
    }
    return handle(call);
  };
}

// The engagements that can be worked on come first, then the rest; newest start first in each.
Reply list_engagements(Call& call) {
  auto stored = load_engagements(call.db(), call.caller.organization_id);
  // The sort is stable, so engagements in the same group with the same start keep the order they
  // were loaded in.
  std::stable_sort(stored.begin(), stored.end(), [](const json& a, const json& b) {
    const bool a_active = a.value("status", "") == "active";
    const bool b_active = b.value("status", "") == "active";
    if (a_active != b_active) {
      return a_active;
    }
    // Starts are compared as text, which is date order only while they share one year-first
    // format. An engagement without the field counts as "" and ends its group.
    return a.value("starts_at", "") > b.value("starts_at", "");
  });
  json engagements = json::array();
  for (const auto& engagement : stored) {
    engagements.push_back(engagement_entry(engagement));
  }
  return Reply::ok({{"engagements", std::move(engagements)}});
}

Reply show_engagement(Call& call) {
  const auto engagement =
      find_engagement(call.db(), call.caller.organization_id, call.path_part(1));
  if (!engagement) {
    return no_such_engagement();
  }
  return Reply::ok(engagement_detail(*engagement, store::now()));
}

Reply list_scans(Call& call) {
  json scans = json::array();
  for (const auto& scan : load_scans(call.db(), call.caller.organization_id)) {
    scans.push_back(scan_entry(scan));
  }
  return Reply::ok({{"scans", std::move(scans)}});
}

Reply show_scan(Call& call) {
  const auto scan = find_scan(call.db(), call.caller.organization_id, call.path_part(1));
  if (!scan) {
    return Reply::fail(404, "That test result couldn't be found.");
  }
  return Reply::ok(scan_detail(*scan));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices& services) {
  const std::string base = "/v1/products/redteam";
  // Handlers read the ids by position: path_part(1) is the engagement or scan, and path_part(2)
  // the target.
  const std::string engagement = base + "/engagements/" + http::kId;
  const std::string target = engagement + "/targets/" + http::kId;
  router.get(base + "/engagements", Access::admin, linked_only(list_engagements));
  router.get(engagement, Access::admin, linked_only(show_engagement));
  router.post(
      target + "/request-scan", Access::admin,
      linked_only([phones = services.push](Call& call) { return request_scan(call, phones); }));
  // Checks the caller itself: no transaction is open while DNS answers.
  router.post_staged(target + "/verify", verify_target);
  router.get(base + "/scans", Access::admin, linked_only(list_scans));
  router.get(base + "/scans/" + http::kId, Access::admin, linked_only(show_scan));
}

}  // namespace zavo::areas::redteam
