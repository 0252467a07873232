/*
 * Shapes the authentication service's answers: errors, the user object and the session with its
 * tokens. session_reply brings the parts together, signing an access token from the account and
 * session, issuing a refresh token and embedding the user with the factors read from the database.
 */
#include "auth_service/auth_replies.h"

namespace zavo::auth_service {
namespace {

std::int64_t unix_seconds(store::TimePoint at) {
  return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

// An absent time becomes JSON null, not an empty string or a missing key.
nlohmann::json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json();
}

}  // namespace

http::Reply auth_error(int status, std::string_view code, std::string_view message) {
  return {status, {{"error_code", code}, {"message", message}}, true, {}};
}

http::Reply too_many_tries() {
  return auth_error(429, "over_request_rate_limit",
                    "Too many tries. Wait a few minutes, then try again.");
}

// Shares its status and code with too_many_tries, so only the message tells the two apart.
http::Reply busy_hashing() {
  return auth_error(429, "over_request_rate_limit",
                    "ZAVO ONE is busy checking other passwords. Try again in a moment.");
}

nlohmann::json user_json(const Account& account, const std::vector<Factor>& factors) {
  nlohmann::json user = {
      {"id", account.id},
      {"aud", "authenticated"},
      {"role", "authenticated"},
      {"email", account.email},
      {"phone", ""},
      {"email_confirmed_at", optional_text(account.email_confirmed_at)},
      {"confirmed_at", optional_text(account.email_confirmed_at)},
      {"last_sign_in_at", optional_text(account.last_sign_in_at)},
      {"app_metadata", {{"provider", account.provider}, {"providers", {account.provider}}}},
      {"user_metadata", nlohmann::json::object()},
      {"identities", nlohmann::json::array()},
      {"created_at", account.created_at},
      {"updated_at", account.updated_at},
      {"is_anonymous", false},
  };
  // The factors key is left out altogether when there are none.
  if (!factors.empty()) {
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& factor : factors) {
      listed.push_back(factor_json(factor));
    }
    user["factors"] = listed;
  }
  return user;
}

// Call it once per answer, since each call asks for a new refresh token for the session.
nlohmann::json session_reply(const http::Call& call, const Account& account, const Session& session,
                             store::TimePoint now) {
  const auto lifetime = call.app.settings.auth_stand_in.access_token_lifetime;
  auth::Claims claims;
  claims.subject = account.id;
  claims.email = account.email;
  claims.assurance_level = session.aal;
  // One expiry serves both the token and expires_at. With now at 1000 s and a lifetime of 3600 s,
  // both say 4600 and expires_in says 3600.
  claims.expires_at = now + lifetime;
  claims.session_id = session.id;
  claims.methods = session.methods;
  return {{"access_token", call.app.tokens.sign(claims)},
          {"token_type", "bearer"},
          {"expires_in", lifetime.count()},
          {"expires_at", unix_seconds(claims.expires_at)},
          {"refresh_token", new_refresh_token(call.db(), session.id, now)},
          {"user", user_json(account, list_factors(call.db(), account.id))}};
}

}  // namespace zavo::auth_service
