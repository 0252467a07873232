/*
 * Answers POST /auth/v1/token and POST /auth/v1/logout. The token route picks a grant by the
 * grant_type parameter: a password, a refresh token or a code from the Google sign-in. The
 * password and code grants start a new session, while the refresh grant carries on an existing
 * one; all three end in session_reply. The refresh and code grants run inside one write, but the
 * password grant uses two writes with the hash between them, so what it read first must be checked
 * again in the second.
 */
#include "auth_service/api_key.h"
#include "auth_service/auth_replies.h"
#include "auth_service/auth_routes.h"
#include "auth_service/caller_session.h"
#include "auth_service/client_address.h"
#include "auth_service/google_grants.h"
#include "auth_service/hash_pool.h"
#include "auth_service/password_rules.h"
#include "auth_service/throttle.h"
#include "http/json_body.h"

namespace zavo::auth_service {
namespace {

using http::Call;
using http::Reply;

Reply invalid_credentials() {
  return auth_error(400, "invalid_credentials", "Invalid login credentials.");
}

// Reads and counts in one short write, hashes with no transaction open, then starts the session
// in another short write, so a slow hash never holds up anyone else's writes.
Reply password_grant(http::StagedCall& staged, HashPool& hashes, store::TimePoint now) {
  http::BodyFields fields(staged.body);
  const std::string email = normalise_email(fields.text("email").value_or(""));
  const std::string password = fields.text("password").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  const std::string client_key = client_tries_key(staged.request);
  // Per account and client, so a stranger's tries never lock the owner out; the address is
  // hashed so that the table holds no addresses and no key grows with what a client sends.
  const std::string account_key =
      "password:" + client_of(staged.request.remote_address) + ":" + sha256_hex(email);
  // Taken before the try is counted, so a request turned away as busy uses up none of the limits.
  auto place = hashes.try_take();
  if (!place) {
    return busy_hashing();
  }
  // The try counts before the hash, so tries sent side by side cannot outrun the limits.
  const auto found = staged.write([&](Call& call) -> std::optional<std::optional<Account>> {
    // Both limits are tested before either is counted, so a refused try adds nothing. With
    // kWrongPasswords at 5, five tries pass and the sixth in the window is refused.
    if (limit_reached(call.db(), client_key, kClientPasswordTries, now) ||
        limit_reached(call.db(), account_key, kWrongPasswords, now)) {
      return std::nullopt;
    }
    count_event(call.db(), client_key, kClientPasswordTries, now);
    count_event(call.db(), account_key, kWrongPasswords, now);
    return find_account_by_email(call.db(), email);
  });
  if (!found) {
    return too_many_tries();
  }
  // Runs for a missing account too, so that an unknown address costs a hash like a known one.
  const bool opens =
      place->run([&] { return password_opens(*found, password, staged.app.settings); });
  // Gives the place up before the second write, so it is not held while the session is stored.
  place.reset();
  // A wrong password leaves both counts as they are; the try was already counted above.
  if (!opens) {
    return invalid_credentials();
  }
  // password_opens is false without an account, so the inner optional holds one from here on.
  const Account& checked = **found;
  return staged.write([&](Call& call) {
    // The account may have gone, or its password changed, while the password was checked.
    const auto account = find_account(call.db(), checked.id);
    if (!account || account->password_hash != checked.password_hash) {
      return invalid_credentials();
    }
    // A right password clears the account's count but takes back only this try from the client's:
    // after 7 wrong tries the client stands at 8, then at 7 again. This comes before the
    // confirmation check, so a right password for an unconfirmed address does not count as a wrong
    // one.
    forget_events(call.db(), account_key);
    uncount_event(call.db(), client_key, now);
    if (!account->email_confirmed_at) {
      return auth_error(400, "email_not_confirmed", "Email not confirmed.");
    }
    note_sign_in(call.db(), account->id, now);
    const Session session = start_session(call.db(), account->id, "password", now);
    // The account is read again so that the reply is built from the row as it stands after
    // note_sign_in.
    return Reply::ok(session_reply(call, *find_account(call.db(), account->id), session, now));
  });
}

// Starts no session: the one the token belongs to goes on with its id, assurance level and
// methods.
Reply refresh_grant(Call& call, store::TimePoint now) {
  http::BodyFields fields(call.body);
  const std::string token = fields.text("refresh_token").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  const auto used = use_refresh_token(call.db(), token, now);
  if (const auto* outcome = std::get_if<RefreshOutcome>(&used)) {
    switch (*outcome) {
      case RefreshOutcome::reused:
        return auth_error(400, "refresh_token_already_used",
                          "This refresh token was used before; the session has ended.");
      case RefreshOutcome::session_ended:
        return auth_error(400, "session_not_found", "This sign-in has ended.");
      // Leaves the switch for the general reply below it.
      case RefreshOutcome::unknown:
        break;
    }
    return auth_error(400, "refresh_token_not_found", "Invalid refresh token.");
  }
  const auto& session = std::get<Session>(used);
  const auto account = find_account(call.db(), session.account_id);
  return Reply::ok(session_reply(call, *account, session, now));
}

Reply pkce_grant(Call& call, store::TimePoint now) {
  http::BodyFields fields(call.body);
  const std::string code = fields.text("auth_code").value_or("");
  const std::string verifier = fields.text("code_verifier").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  // The code is redeemed before anything is stored for the sign-in, so a refused code or verifier
  // starts no session. On success the result holds the account's id.
  const auto redeemed = redeem_google_code(call.db(), code, verifier, now);
  if (const auto* problem = std::get_if<GrantProblem>(&redeemed)) {
    return *problem == GrantProblem::wrong_verifier
               ? auth_error(400, "bad_code_verifier",
                            "The code verifier does not match the sign-in that was started.")
               : auth_error(404, "flow_state_not_found",
                            "This sign-in code is unknown, used or expired.");
  }
  const auto account = find_account(call.db(), std::get<std::string>(redeemed));
  note_sign_in(call.db(), account->id, now);
  const Session session = start_session(call.db(), account->id, "oauth", now);
  return Reply::ok(session_reply(call, *find_account(call.db(), account->id), session, now));
}

Reply sign_out(Call& call, store::TimePoint now) {
  auto caller = signed_in_caller(call, now);
  if (auto* refusal = std::get_if<Reply>(&caller)) {
    return *refusal;
  }
  // Without a scope, every session of the account ends. An unrecognised scope is refused before
  // any session is touched.
  const auto scope = call.query("scope").value_or("global");
  SignOutScope ended = SignOutScope::all_sessions;
  if (scope == "local") {
    ended = SignOutScope::this_session;
  } else if (scope == "others") {
    ended = SignOutScope::other_sessions;
  } else if (scope != "global") {
    return auth_error(400, "validation_failed", "The scope must be global, local or others.");
  }
  end_sessions(call.db(), std::get<SignedIn>(caller).session, ended, now);
  return Reply{204, nlohmann::json::object(), true, {}};
}

}  // namespace

void register_sign_in_routes(http::Router& router, std::shared_ptr<HashPool> hashes) {
  // A staged route lets the password grant hash between its writes; the other grants open their
  // single write here. The handler holds its own shared_ptr, so the pool lives as long as the
  // handler does.
  router.post_staged("/auth/v1/token", with_api_key([hashes](http::StagedCall& staged) {
                       // Read once per request, so limits, counts and the new session all use the
                       // same time.
                       const auto now = store::now();
                       const std::string grant(staged.request.param("grant_type").value_or(""));
                       if (grant == "password") {
                         return password_grant(staged, *hashes, now);
                       }
                       if (grant == "refresh_token") {
                         return staged.write([&](Call& call) { return refresh_grant(call, now); });
                       }
                       if (grant == "pkce") {
                         return staged.write([&](Call& call) { return pkce_grant(call, now); });
                       }
                       return auth_error(400, "unsupported_grant_type",
                                         "That grant type is not offered.");
                     }));
  // The route itself is open because sign_out finds and checks the caller through
  // signed_in_caller.
  router.post("/auth/v1/logout", auth::Access::open,
              with_api_key([](Call& call) { return sign_out(call, store::now()); }));
}

}  // namespace zavo::auth_service
