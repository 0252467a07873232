#include "areas/billing/billing_routes.h"

#include "areas/account/org_settings.h"
#include "areas/audit/audit_log.h"
#include "areas/billing/plans.h"
#include "http/json_body.h"
#include "store/ids.h"

namespace zavo::areas::billing {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

json billing_of(const Call& call) {
  return account::read_org_setting_or(call.db(), call.caller.organization_id, "billing",
                                      default_billing());
}

Reply plan(Call& call) {
  return Reply::ok(plan_reply(billing_of(call), true));
}

// Nothing is charged by this server: the addresses only look like the payment pages' own.
Reply checkout(Call& call) {
  http::BodyFields fields(call.body);
  const auto chosen = fields.text("plan");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (!chosen || !is_plan(*chosen)) {
    return Reply::fail(400, "Choose one of the plans on offer.");
  }
  const json billing = billing_of(call);
  if (billing.value("active", false) || billing.value("run_by_zavo", false)) {
    return Reply::fail(409, "This business already has a plan. Use Manage billing to switch.");
  }
  if (billing.value("set_up_needed", false)) {
    return Reply::fail(409, "Set up your receptionist first. Your plan belongs to it.");
  }
  const std::string url =
      "https://" + call.app.settings.checkout_host + "/c/pay/cs_demo_" + store::random_hex(12);
  record_event(call, "product.checkout.opened",
               call.caller.display_name + " opened the checkout for the " + *chosen +
                   " plan. Nothing is charged until payment is finished.",
               {{"plan", *chosen}});
  return Reply::ok({{"url", url}});
}

Reply billing_portal(Call& call) {
  if (!billing_of(call).value("customer", false)) {
    return Reply::fail(409, "This business has no billing account yet. Choose a plan first.");
  }
  const std::string url = "https://" + call.app.settings.billing_portal_host + "/p/session/demo_" +
                          store::random_hex(12);
  record_event(call, "product.billing_portal.opened",
               call.caller.display_name + " opened the billing portal.");
  return Reply::ok({{"url", url}});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/billing", Access::member, plan);
  router.post("/v1/billing/checkout", Access::admin, checkout);
  router.post("/v1/billing/portal", Access::admin, billing_portal);
}

}  // namespace zavo::areas::billing
