/*
 * Lets someone try the console without the authentication service: it lists the demo accounts,
 * signs in as one of them, or signs up a new demo business. Each handler first answers 404 while
 * development sign-in is off. Sign-in and sign-up then write an audit record and reply with a
 * token naming one user and one business.
 */
#include "areas/account/account_routes.h"
#include "areas/account/business_setup.h"
#include "areas/account/dev_stream_route.h"
#include "areas/account/member_records.h"
#include "areas/account/sign_up_form.h"
#include "areas/audit/audit_log.h"
#include "http/json_body.h"
#include "store/ids.h"

namespace zavo::areas::account {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// Both the token's own expiry and the reply's expires_in come from this value, so they agree: 12
// hours is sent as 43200 seconds.
constexpr auto kDevelopmentTokenLife = std::chrono::hours(12);
constexpr std::string_view kOff = "Development sign-in is off on this server.";

json token_reply(const Call& call, const std::string& user_id, const std::string& email,
                 const std::string& organization_id) {
  auth::Claims claims;
  claims.subject = user_id;
  claims.email = email;
  claims.organization_id = organization_id;
  claims.development = true;
  claims.expires_at = store::now() + kDevelopmentTokenLife;
  return {{"access_token", call.app.tokens.sign(claims)},
          {"token_type", "bearer"},
          {"expires_in", std::chrono::seconds(kDevelopmentTokenLife).count()}};
}

void record_sign_in(const Call& call, const std::string& organization_id, const char* action,
                    std::string sentence, const std::string& actor) {
  audit::record(call.db(), {.organization_id = organization_id,
                            .action = action,
                            .sentence = std::move(sentence),
                            .actor_name = actor,
                            .correlation_id = call.request_id,
                            .metadata = {{"method", "development"}},
                            .at = store::now()});
}

Reply dev_accounts(Call& call) {
  if (!call.app.settings.development_sign_in) {
    return Reply::fail(404, kOff);
  }
  json accounts = json::array();
  // One entry for each membership, so a person in two demo businesses appears twice. The user_id
  // and organization_id of an entry are the pair dev_login asks for.
  for (const auto& account : demo_memberships(call.db())) {
    accounts.push_back({{"user_id", account.user_id},
                        {"organization_id", account.organization_id},
                        {"display_name", account.display_name},
                        {"organization_name", account.organization_name},
                        {"role", account.role}});
  }
  return Reply::ok({{"accounts", accounts}});
}

Reply dev_login(Call& call) {
  if (!call.app.settings.development_sign_in) {
    return Reply::fail(404, kOff);
  }
  http::BodyFields fields(call.body);
  const std::string user_id = fields.required_text("user_id", "The demo account", 1, 80);
  const std::string organization_id =
      fields.required_text("organization_id", "The demo business", 1, 80);
  // Both fields are read before this one check, so neither value may be used above it.
  if (fields.problem()) {
    return *fields.problem();
  }
  // The pair must be a demo person's membership of a demo business; a real member gets the same
  // 404 as an unknown id.
  const auto member = demo_member_of(call.db(), user_id, organization_id);
  if (!member) {
    return Reply::fail(404, "That demo account doesn't exist on this server.");
  }
  const std::string& name = member->display_name;
  const std::string& email = member->email;
  record_sign_in(call, organization_id, "auth.signed_in",
                 name + " signed in with development sign-in.", name);
  return Reply::ok(token_reply(call, user_id, email, organization_id));
}

Reply dev_signup(Call& call) {
  if (!call.app.settings.development_sign_in) {
    return Reply::fail(404, kOff);
  }
  auto form = read_sign_up_form(call.body);
  if (auto* problem = std::get_if<Reply>(&form)) {
    return *problem;
  }
  // Bound by reference, so the "Owner" fallback lands in the form itself and reaches the user row,
  // the audit sentence and the actor name alike.
  auto& [business_name, your_name] = std::get<SignUpForm>(form);
  if (your_name.empty()) {
    your_name = "Owner";
  }
  const std::string user_id = store::new_id("usr");
  // The empty text is the e-mail. The final true marks both the user and the business as demo,
  // which is what lets dev_accounts list them and dev_login find them later.
  const std::string organization_id =
      start_business(call.db(), user_id, your_name, "", business_name, store::now(), true);
  record_sign_in(call, organization_id, "auth.business_created",
                 your_name + " started " + business_name + " with development sign-in.", your_name);
  json reply = token_reply(call, user_id, "", organization_id);
  // The role repeats the one start_business gives the new member, so the two must change together.
  reply["organization"] = {{"id", organization_id}, {"name", business_name}, {"role", "admin"}};
  return Reply::ok(reply);
}

}  // namespace

void register_dev_sign_in_routes(http::Router& router, jobs::JobRunner& jobs) {
  router.get("/v1/dev/accounts", Access::open, dev_accounts);
  router.post("/v1/dev/login", Access::open, dev_login);
  router.post("/v1/dev/signup", Access::open, dev_signup);
  register_dev_stream_route(router, jobs);
}

}  // namespace zavo::areas::account
