/*
 * Lets a signed-in person add, remove and use authenticator apps as the second sign-in step.
 * `for_caller` wraps the four handlers, so they start with a resolved account and session and one
 * shared time. The usual path is `enrol`, which hands out a key, then `challenge`, then `verify`,
 * which checks a code from the app and raises the session to "aal2". Keys are sealed before they
 * are stored and opened again only to check a code.
 */
#include <algorithm>

#include "auth_service/api_key.h"
#include "auth_service/auth_replies.h"
#include "auth_service/auth_routes.h"
#include "auth_service/caller_session.h"
#include "auth_service/qr_svg.h"
#include "auth_service/throttle.h"
#include "auth_service/totp.h"
#include "http/json_body.h"

namespace zavo::auth_service {
namespace {

using http::Call;
using http::Reply;

constexpr std::string_view kIssuer = "ZAVO ONE";
// Unfinished set-ups pile up when people abandon them; a few are enough.
constexpr std::size_t kMostUnverified = 10;

std::int64_t unix_seconds(store::TimePoint at) {
  return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

// Lookups pass the caller's account id along with the factor id, so the answer does not tell
// whether another account has that factor.
Reply no_such_factor() {
  return auth_error(404, "mfa_factor_not_found", "There is no such authenticator app.");
}

// Nothing is stored until all checks have passed and the QR code is drawn. The reply carries the
// key in readable form, while the store gets the sealed one.
Reply enrol(Call& call, const SignedIn& caller, const store::SecretBox& box, store::TimePoint now) {
  http::BodyFields fields(call.body);
  const std::string type = fields.text("factor_type").value_or("");
  const std::string name = fields.line("friendly_name", "The app's name").value_or("");
  const std::string issuer = fields.line("issuer", "The issuer").value_or(std::string(kIssuer));
  // One check after all the reads: `fields` remembers a problem from any of them.
  if (fields.problem()) {
    return *fields.problem();
  }
  if (type != "totp") {
    return auth_error(422, "mfa_factor_type_not_supported", "Only authenticator apps are offered.");
  }
  if (http::character_count(name) > 100 || http::character_count(issuer) > 100) {
    return auth_error(422, "validation_failed", "That name is too long.");
  }
  const auto factors = list_factors(call.db(), caller.account.id);
  // Adding an app is a step past 2-step sign-in: with one already in use, only a session that
  // has shown it may add another.
  const bool has_verified =
      std::any_of(factors.begin(), factors.end(), [](const Factor& f) { return f.verified(); });
  if (has_verified && caller.session.aal != "aal2") {
    return auth_error(403, "insufficient_aal", "Finish 2-step sign-in first.");
  }
  // Unnamed apps are exempt, so several may exist side by side.
  if (!name.empty() && std::any_of(factors.begin(), factors.end(),
                                   [&](const Factor& f) { return f.friendly_name == name; })) {
    return auth_error(422, "mfa_factor_name_conflict",
                      "An authenticator app of that name is already set up.");
  }
  // With 9 unfinished set-ups a tenth is still made; with 10 the next is refused. Verified apps do
  // not count.
  if (std::count_if(factors.begin(), factors.end(), [](const Factor& f) {
        return !f.verified();
      }) >= static_cast<std::ptrdiff_t>(kMostUnverified)) {
    return auth_error(422, "too_many_enrolled_mfa_factors",
                      "Too many unfinished set-ups. Remove one first.");
  }
  const std::string key = new_totp_key();
  const std::string secret = base32_encode(key);
  // An absent issuer already became the default above; this covers one sent as empty text.
  const std::string uri =
      otpauth_uri(issuer.empty() ? kIssuer : issuer, caller.account.email, secret);
  // Drawn before the factor is created, so a name too long for a QR code leaves no unfinished
  // set-up behind.
  const auto svg = qr_svg(uri);
  if (!svg) {
    return auth_error(422, "validation_failed", "That name is too long for a QR code.");
  }
  const Factor factor =
      create_factor(call.db(), caller.account.id, name, box.seal(key), false, now);
  return Reply::ok({{"id", factor.id},
                    {"type", "totp"},
                    {"friendly_name", factor.friendly_name},
                    {"totp", {{"qr_code", *svg}, {"secret", secret}, {"uri", uri}}}});
}

Reply unenrol(Call& call, const SignedIn& caller, store::TimePoint) {
  const auto factor = find_factor(call.db(), caller.account.id, call.path_part(1));
  if (!factor) {
    return no_such_factor();
  }
  // Removing an app in use needs a session that has passed the second step; otherwise a password
  // alone could switch that step off. An unfinished set-up can go at any level.
  if (factor->verified() && caller.session.aal != "aal2") {
    return auth_error(403, "insufficient_aal", "Finish 2-step sign-in first.");
  }
  delete_factor(call.db(), factor->id);
  return Reply::ok({{"id", factor->id}});
}

Reply challenge(Call& call, const SignedIn& caller, store::TimePoint now) {
  const auto factor = find_factor(call.db(), caller.account.id, call.path_part(1));
  if (!factor) {
    return no_such_factor();
  }
  // The challenge is tied to this session as well as the factor, and `verify` passes both again
  // when it takes it.
  const Challenge made = create_challenge(call.db(), factor->id, caller.session.id, now);
  return Reply::ok(
      {{"id", made.id}, {"type", "totp"}, {"expires_at", unix_seconds(made.expires_at)}});
}

Reply verify(Call& call, const SignedIn& caller, const store::SecretBox& box,
             store::TimePoint now) {
  const auto factor = find_factor(call.db(), caller.account.id, call.path_part(1));
  if (!factor) {
    return no_such_factor();
  }
  http::BodyFields fields(call.body);
  const std::string challenge_id = fields.text("challenge_id").value_or("");
  const std::string code = fields.text("code").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  // Wrong codes are counted per factor, so starting a new challenge or signing in again does not
  // give fresh tries.
  const std::string key = "totp:" + factor->id;
  if (limit_reached(call.db(), key, kWrongAppCodes, now)) {
    return auth_error(429, "over_request_rate_limit",
                      "Too many tries. Wait a minute, then try again.");
  }
  // A challenge that cannot be taken ends the call before the code is looked at, and does not
  // count as a wrong code.
  if (!take_challenge(call.db(), challenge_id, factor->id, caller.session.id, now)) {
    return auth_error(422, "mfa_challenge_expired", "That challenge has expired. Start again.");
  }
  // A key that cannot be opened leaves `step` empty, and the caller gets the same answer as for a
  // wrong code.
  const auto secret = factor_key(*factor, box);
  const auto step = secret ? matching_totp_step(*secret, code, now) : std::nullopt;
  // A code already taken once (even by the right person) never works again.
  if (!step || *step <= factor->last_used_step) {
    // Counted for reused codes too. With last used step 100, a code matching step 100 or 99 is
    // refused and one for 101 is taken.
    count_event(call.db(), key, kWrongAppCodes, now);
    return auth_error(422, "mfa_verification_failed", "That code is not right.");
  }
  forget_events(call.db(), key);
  // Stores the matched step, which is what the reuse check above compares with next time.
  note_factor_used(call.db(), factor->id, *step, now);
  raise_to_aal2(call.db(), caller.session.id, now);
  // Read again because `caller.session` is a copy from before the raise; the new token must carry
  // the new level.
  const auto session = find_active_session(call.db(), caller.session.id);
  return Reply::ok(session_reply(call, *find_account(call.db(), caller.account.id), *session, now));
}

// Runs `action` for a signed-in caller, any assurance level.
template <typename Action>
http::Handler for_caller(Action action) {
  // The publishable key is checked first, on the outside, so a call without it never reaches the
  // token check.
  return with_api_key([action](Call& call) {
    const auto now = store::now();
    auto caller = signed_in_caller(call, now);
    if (auto* refusal = std::get_if<Reply>(&caller)) {
      return *refusal;
    }
    return action(call, std::get<SignedIn>(caller), now);
  });
}

}  // namespace

void register_factor_routes(http::Router& router, std::shared_ptr<const store::SecretBox> box) {
  // `open` only means that the router asks for no sign-in of the API's kind; `for_caller` does the
  // check for these routes.
  router.post("/auth/v1/factors", auth::Access::open,
              for_caller([box](Call& call, const SignedIn& caller, store::TimePoint now) {
                // The handler holds its own shared pointer to the box, which keeps it alive as
                // long as the route.
                return enrol(call, caller, *box, now);
              }));
  // The pattern's group is the factor id that the handlers read with `path_part(1)`.
  router.del(R"(/auth/v1/factors/([A-Za-z0-9-]+))", auth::Access::open, for_caller(unenrol));
  router.post(R"(/auth/v1/factors/([A-Za-z0-9-]+)/challenge)", auth::Access::open,
              for_caller(challenge));
  router.post(R"(/auth/v1/factors/([A-Za-z0-9-]+)/verify)", auth::Access::open,
              for_caller([box](Call& call, const SignedIn& caller, store::TimePoint now) {
                return verify(call, caller, *box, now);
              }));
}

}  // namespace zavo::auth_service
