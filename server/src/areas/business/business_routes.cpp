#include "areas/business/business_routes.h"

#include "areas/account/org_settings.h"
#include "areas/audit/audit_log.h"
#include "areas/business/business_details.h"

namespace zavo::areas::business {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

json stored_details(const Call& call) {
  return account::read_org_setting_or(call.db(), call.caller.organization_id, "business",
                                      default_business_details("", ""));
}

Reply business(Call& call) {
  return Reply::ok(business_reply(stored_details(call), store::now()));
}

Reply save_business(Call& call) {
  const auto update = apply_business_changes(stored_details(call), call.body);
  if (update.problem) {
    return Reply::fail(400, *update.problem);
  }
  account::write_org_setting(call.db(), call.caller.organization_id, "business", update.record);
  record_event(call, "admin.business.saved",
               call.caller.display_name + " saved the business details.");
  return Reply::ok(business_reply(update.record, store::now()));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/business", Access::member, business);
  router.put("/v1/business", Access::admin, save_business);
}

}  // namespace zavo::areas::business
