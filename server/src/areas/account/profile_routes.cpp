/*
 * Answers who the caller is, lists their businesses and lets them start a new one. The profile
 * reply comes straight from the caller data on the request, while the other two handlers go to the
 * database. Sign-up runs in a fixed order: the server's setting, the form, a fallback for the
 * owner's name, the new business, then its first audit event, which needs the new id.
 */
#include "areas/account/account_routes.h"
#include "areas/account/business_setup.h"
#include "areas/account/member_records.h"
#include "areas/account/sign_up_form.h"
#include "areas/audit/audit_log.h"

namespace zavo::areas::account {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

Reply me(Call& call) {
  const auto& caller = call.caller;
  return Reply::ok({{"user_id", caller.user_id},
                    {"organization_id", caller.organization_id},
                    {"organization_name", caller.organization_name},
                    {"display_name", caller.display_name},
                    {"role", caller.role_name}});
}

// A user the store doesn't know gets 401; a known user without a business gets an empty list.
Reply my_organizations(Call& call) {
  if (!user_exists(call.db(), call.caller.user_id)) {
    return Reply::fail(401, "This account has no business in ZAVO ONE yet.");
  }
  json organizations = json::array();
  for (const auto& business : businesses_of(call.db(), call.caller.user_id)) {
    organizations.push_back(
        {{"id", business.id}, {"name", business.name}, {"role", business.role}});
  }
  return Reply::ok({{"organizations", organizations}});
}

std::string name_from_email(std::string_view email) {
  const auto at = email.find('@');
  return at == std::string_view::npos || at == 0 ? "Owner" : std::string(email.substr(0, at));
}

Reply sign_up(Call& call) {
  if (!call.app.settings.self_signup) {
    return Reply::fail(403, "Sign-up isn't open on this server. Ask ZAVO for access.");
  }
  auto form = read_sign_up_form(call.body);
  if (auto* problem = std::get_if<Reply>(&form)) {
    return *problem;
  }
  // These names refer into `form`, so filling in `your_name` below changes the form itself.
  auto& [business_name, your_name] = std::get<SignUpForm>(form);
  if (your_name.empty()) {
    your_name = call.caller.display_name.empty() ? name_from_email(call.caller.email)
                                                 : call.caller.display_name;
  }
  // One time is used for both the business and its audit event, so the two agree exactly.
  const auto now = store::now();
  const std::string organization_id = start_business(call.db(), call.caller.user_id, your_name,
                                                     call.caller.email, business_name, now, false);
  // The new business's id is given explicitly, because record_event would file the event under the
  // caller's current organization.
  audit::record(call.db(), {.organization_id = organization_id,
                            .action = "auth.business_created",
                            .sentence = your_name + " created " + business_name + ".",
                            .actor_name = your_name,
                            .correlation_id = call.request_id,
                            .metadata = json::object(),
                            .at = now});
  return Reply::ok(
      {{"organization", {{"id", organization_id}, {"name", business_name}, {"role", "admin"}}}});
}

}  // namespace

void register_profile_routes(http::Router& router) {
  router.get("/v1/me", Access::member, me);
  router.get("/v1/me/organizations", Access::signed_in, my_organizations);
  router.post("/v1/signup", Access::signed_in, sign_up);
}

}  // namespace zavo::areas::account
