#include <algorithm>
#include <variant>

#include "auth_service/api_key.h"
#include "auth_service/auth_replies.h"
#include "auth_service/auth_routes.h"
#include "auth_service/caller_session.h"
#include "auth_service/hash_pool.h"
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

// A change the caller may make, as far as it can be told without hashing.
struct UserChange {
  SignedIn caller;
  std::vector<Factor> factors;
  std::optional<std::string> password;
};

// Checked before the password is hashed and again before it is stored: the session may end, or
// an authenticator app be added, meanwhile.
std::variant<UserChange, Reply> allowed_change(Call& call, store::TimePoint now) {
  auto caller = signed_in_caller(call, now);
  if (auto* refusal = std::get_if<Reply>(&caller)) {
    return *refusal;
  }
  auto& signed_in = std::get<SignedIn>(caller);
  http::BodyFields fields(call.body);
  auto password = fields.text("password");
  const auto email = fields.text("email");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (email && normalise_email(*email) != signed_in.account.email) {
    return auth_error(422, "validation_failed", "Only the password can be changed here.");
  }
  auto factors = list_factors(call.db(), signed_in.account.id);
  if (password) {
    // With an authenticator app, a password alone may not replace the password: either the app
    // or an e-mailed code must have been shown in this session.
    if (has_verified_factor(factors) && signed_in.session.aal != "aal2" &&
        !proven_by_email_code(signed_in.session)) {
      return auth_error(401, "insufficient_aal", "Finish 2-step sign-in first.");
    }
    if (const auto weakness = password_weakness(*password, signed_in.account.email)) {
      return auth_error(422, "weak_password", *weakness);
    }
  }
  return UserChange{std::move(signed_in), std::move(factors), std::move(password)};
}

// Hashes with no transaction open, between a short read and a short write.
Reply update_user(http::StagedCall& staged, HashPool& hashes, store::TimePoint now) {
  auto checked = staged.read([&](Call& call) { return allowed_change(call, now); });
  if (auto* refusal = std::get_if<Reply>(&checked)) {
    return *refusal;
  }
  const auto& change = std::get<UserChange>(checked);
  const Account& account = change.caller.account;
  if (!change.password) {
    return Reply::ok(user_json(account, change.factors));
  }
  auto place = hashes.try_take();
  if (!place) {
    return busy_hashing();
  }
  // The new password's hash, or nothing when it is the password already in use.
  const auto hash = place->run([&]() -> std::optional<std::string> {
    // Only a stored hash or the development password can be the same; others need no check.
    if ((account.password_hash || account.demo) &&
        password_opens(account, *change.password, staged.app.settings)) {
      return std::nullopt;
    }
    return hash_password(*change.password, staged.app.settings.auth_stand_in.password_iterations);
  });
  place.reset();
  if (!hash) {
    return auth_error(422, "same_password", "Choose a password you haven't used here before.");
  }
  return staged.write([&](Call& call) {
    auto again = allowed_change(call, now);
    if (auto* refusal = std::get_if<Reply>(&again)) {
      return *refusal;
    }
    const auto& current = std::get<UserChange>(again);
    set_password(call.db(), current.caller.account.id, *hash, now);
    // Whoever else held a session on the old password is signed out.
    end_sessions(call.db(), current.caller.session, SignOutScope::other_sessions, now);
    return Reply::ok(
        user_json(*find_account(call.db(), current.caller.account.id), current.factors));
  });
}

}  // namespace

void register_user_routes(http::Router& router, std::shared_ptr<HashPool> hashes) {
  router.get("/auth/v1/user", auth::Access::open,
             with_api_key([](Call& call) { return read_user(call, store::now()); }));
  router.put_staged("/auth/v1/user", with_api_key([hashes](http::StagedCall& staged) {
                      return update_user(staged, *hashes, store::now());
                    }));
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
