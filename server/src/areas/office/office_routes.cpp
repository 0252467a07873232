/*
 * Answers the office area's two GET requests, for drafts and for features, and passes the router
 * on to the decision and design routes. Both handlers take the organization id from the caller,
 * not from the path or body, so a request can't name another organization.
 */
#include "areas/office/office_routes.h"

#include "areas/office/decision_routes.h"
#include "areas/office/design_routes.h"
#include "areas/office/office_records.h"
#include "areas/setup/feature_list.h"
#include "store/org_settings.h"

namespace zavo::areas::office {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

Reply drafts(Call& call) {
  return Reply::ok({{"drafts", load_office_drafts(call.db(), call.caller.organization_id)}});
}

// An organization with no "features" setting stored gets default_features(); either way the value
// goes through office_features before it is sent.
Reply features(Call& call) {
  return Reply::ok(setup::office_features(store::read_org_setting_or(
      call.db(), call.caller.organization_id, "features", setup::default_features())));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/office/drafts", Access::member, drafts);
  router.get("/v1/office/features", Access::member, features);
  register_decision_routes(router);
  register_design_routes(router);
}

}  // namespace zavo::areas::office
