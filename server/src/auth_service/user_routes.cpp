#include <algorithm>

#include "auth_service/api_key.h"
#include "auth_service/auth_replies.h"
#include "auth_service/auth_routes.h"
#include "auth_service/caller_session.h"
#include "auth_service/password_hash.h"
#include "auth_service/password_rules.h"
#include "http/json_body.h"

namespace zavo::auth_service {
namespace {

using http::Call;
using http::Reply;

bool proven_by_email_code(const Session& session) {
  return std::any_of(
      session.methods.begin(), session.methods.end(),
      [](const nlohmann::json& method) { return method.value("method", "") == "otp"; });
}

bool has_verified_factor(const std::vector<Factor>& factors) {
  return std::any_of(factors.begin(), factors.end(), [](const Factor& f) { return f.verified(); });
}

Reply read_user(Call& call, store::TimePoint now) {
  auto caller = signed_in_caller(call, now);
  if (auto* refusal = std::get_if<Reply>(&caller)) {
    return *refusal;
  }
  const auto& account = std::get<SignedIn>(caller).account;
  return Reply::ok(user_json(account, list_factors(call.db(), account.id)));
}

Reply update_user(Call& call, store::TimePoint now) {
  auto caller = signed_in_caller(call, now);
  if (auto* refusal = std::get_if<Reply>(&caller)) {
    return *refusal;
  }
  const auto& [account, session] = std::get<SignedIn>(caller);
  http::BodyFields fields(call.body);
  const auto password = fields.text("password");
  const auto email = fields.text("email");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (email && normalise_email(*email) != account.email) {
    return auth_error(422, "validation_failed", "Only the password can be changed here.");
  }
  const auto factors = list_factors(call.db(), account.id);
  if (password) {
    // With an authenticator app, a password alone may not replace the password: either the app
    // or an e-mailed code must have been shown in this session.
    if (has_verified_factor(factors) && session.aal != "aal2" && !proven_by_email_code(session)) {
      return auth_error(401, "insufficient_aal", "Finish 2-step sign-in first.");
    }
    if (const auto weakness = password_weakness(*password, account.email)) {
      return auth_error(422, "weak_password", *weakness);
    }
    if (password_opens(account, *password, call.app.settings)) {
      return auth_error(422, "same_password", "Choose a password you haven't used here before.");
    }
    set_password(call.db(), account.id,
                 hash_password(*password, call.app.settings.auth_stand_in.password_iterations),
                 now);
    // Whoever else held a session on the old password is signed out.
    end_sessions(call.db(), session, SignOutScope::other_sessions, now);
  }
  return Reply::ok(user_json(*find_account(call.db(), account.id), factors));
}

}  // namespace

void register_user_routes(http::Router& router) {
  router.get("/auth/v1/user", auth::Access::open,
             with_api_key([](Call& call) { return read_user(call, store::now()); }));
  router.put("/auth/v1/user", auth::Access::open,
             with_api_key([](Call& call) { return update_user(call, store::now()); }));
  router.get("/auth/v1/settings", auth::Access::open, with_api_key([](Call& call) {
               const auto& settings = call.app.settings;
               return Reply::ok({{"external",
                                  {{"email", true},
                                   // The stand-in's Google lets anyone pick a demo account, so
                                   // it is offered only with development sign-in.
                                   {"google", settings.development_sign_in},
                                   {"phone", false}}},
                                 {"disable_signup", !settings.self_signup},
                                 {"mailer_autoconfirm", false},
                                 {"phone_autoconfirm", false}});
             }));
}

}  // namespace zavo::auth_service
