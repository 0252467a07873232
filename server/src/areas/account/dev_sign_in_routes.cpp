#include "areas/account/account_routes.h"
#include "areas/account/business_setup.h"
#include "areas/account/sign_up_form.h"
#include "audit/audit_log.h"
#include "http/json_body.h"
#include "store/ids.h"

namespace zavo::areas::account {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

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
  auto statement = call.db().prepare(
      "SELECT u.id, m.organization_id, u.display_name, o.name, m.role FROM memberships m "
      "JOIN users u ON u.id = m.user_id JOIN organizations o ON o.id = m.organization_id "
      "ORDER BY o.created_at, o.id, CASE m.role WHEN 'admin' THEN 0 WHEN 'approver' THEN 1 "
      "WHEN 'operator' THEN 2 ELSE 3 END, u.display_name");
  json accounts = json::array();
  while (statement.step()) {
    accounts.push_back({{"user_id", statement.text(0)},
                        {"organization_id", statement.text(1)},
                        {"display_name", statement.text(2)},
                        {"organization_name", statement.text(3)},
                        {"role", statement.text(4)}});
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
  if (fields.problem()) {
    return *fields.problem();
  }
  auto statement = call.db().prepare(
      "SELECT u.display_name, coalesce(u.email, '') FROM memberships m "
      "JOIN users u ON u.id = m.user_id WHERE m.user_id = ? AND m.organization_id = ?");
  statement.bind_all(user_id, organization_id);
  if (!statement.step()) {
    return Reply::fail(404, "That demo account doesn't exist on this server.");
  }
  const std::string name = statement.text(0);
  const std::string email = statement.text(1);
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
  auto& [business_name, your_name] = std::get<SignUpForm>(form);
  if (your_name.empty()) {
    your_name = "Owner";
  }
  const std::string user_id = store::new_id("usr");
  const std::string organization_id =
      start_business(call.db(), user_id, your_name, "", business_name, store::now());
  record_sign_in(call, organization_id, "auth.business_created",
                 your_name + " started " + business_name + " with development sign-in.", your_name);
  json reply = token_reply(call, user_id, "", organization_id);
  reply["organization"] = {{"id", organization_id}, {"name", business_name}, {"role", "admin"}};
  return Reply::ok(reply);
}

}  // namespace

void register_dev_sign_in_routes(http::Router& router) {
  router.get("/v1/dev/accounts", Access::open, dev_accounts);
  router.post("/v1/dev/login", Access::open, dev_login);
  router.post("/v1/dev/signup", Access::open, dev_signup);
}

}  // namespace zavo::areas::account
