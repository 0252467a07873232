/*
 * Handles sign-up, the check of an emailed code, and password recovery. sign_up and recover reach
 * mail_code when a code is due, which issues it and sends it; verify takes that code, confirms the
 * address and starts a session. Sent mails and wrong codes are counted under keys made of the
 * purpose and the address, so sign-up and recovery have separate counts. Sign-up is split into
 * stages so that the slow password hash runs outside a write.
 */
#include "auth_service/api_key.h"
#include "auth_service/auth_replies.h"
#include "auth_service/auth_routes.h"
#include "auth_service/client_address.h"
#include "auth_service/code_store.h"
#include "auth_service/hash_pool.h"
#include "auth_service/outbox.h"
#include "auth_service/password_hash.h"
#include "auth_service/password_rules.h"
#include "auth_service/throttle.h"
#include "http/json_body.h"

namespace zavo::auth_service {
namespace {

using http::Call;
using http::Reply;

Reply invalid_email() {
  return auth_error(400, "validation_failed", "That is not an email address.");
}

Reply email_sent_recently() {
  return auth_error(429, "over_email_send_rate_limit",
                    "An email was sent to this address moments ago. Wait a minute.");
}

// Whole minutes, rounded down: 600 seconds gives 10 minutes, while 119 seconds, like anything
// shorter, gives a minute.
std::string minutes_text(std::chrono::seconds lifetime) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(lifetime).count();
  return minutes <= 1 ? "a minute" : std::to_string(minutes) + " minutes";
}

void mail_code(Call& call, std::string_view email, std::string_view purpose, store::TimePoint now) {
  const auto lifetime = call.app.settings.auth_stand_in.code_lifetime;
  // Issuing replaces the earlier code of this purpose, so only the code in the newest mail works.
  const std::string code = issue_code(call.db(), email, purpose, now + lifetime);
  const bool sign_up = purpose == kSignUpCode;
  send_mail(call.db(),
            {std::string(email),
             sign_up ? "Confirm your email for ZAVO ONE" : "Your ZAVO ONE password code",
             "Your code is " + code + ". It works for " + minutes_text(lifetime) + ".\n" +
                 (sign_up ? "Enter it in ZAVO ONE to confirm your email."
                          : "Enter it in ZAVO ONE, then choose a password. If you did not ask "
                            "for it, you can ignore this email."),
             code},
            now);
}

// The reply to every sign-up that gets this far, whether or not the address has an account: a
// new unconfirmed user, so nobody learns who has an account here.
Reply signed_up(const Account& shown, store::TimePoint now) {
  nlohmann::json user = user_json(shown, {});
  user["confirmation_sent_at"] = store::iso_utc(now);
  return Reply::ok(user);
}

// Runs once the password is hashed, looking afresh at whether the address has an account.
Reply record_sign_up(Call& call, const std::string& email, const std::string& hash,
                     store::TimePoint now) {
  const auto account = find_account_by_email(call.db(), email);
  if (account && account->email_confirmed_at) {
    send_mail(call.db(),
              {email, "You already have a ZAVO ONE account",
               "Someone tried to create a ZAVO ONE account with this email, but you already have "
               "one. Sign in, or choose \"Forgot your password?\" to set a new password.",
               std::nullopt},
              now);
    const std::string at = store::iso_utc(now);
    // This user is made up for the reply and not stored: the id is fresh and both times are now,
    // as they would be for a new account.
    return signed_up(
        {new_uuid(), email, std::nullopt, false, "email", std::nullopt, std::nullopt, at, at}, now);
  }
  // Nobody has shown they own an unconfirmed address, so a sign-up starts its account afresh.
  const Account shown = account
                            ? restart_unconfirmed_account(call.db(), account->id, hash, now)
                            : create_account(call.db(), {email, hash, "email", false, false}, now);
  mail_code(call, email, kSignUpCode, now);
  return signed_up(shown, now);
}

// Counts the sign-up in a short write, hashes the password with no transaction open, then
// records the outcome in another short write. Every address costs the same one hash.
Reply sign_up(http::StagedCall& staged, HashPool& hashes, store::TimePoint now) {
  if (!staged.app.settings.self_signup) {
    return auth_error(422, "signup_disabled", "Sign-up is not open on this server.");
  }
  http::BodyFields fields(staged.body);
  const std::string email = normalise_email(fields.text("email").value_or(""));
  const std::string password = fields.text("password").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (!looks_like_email(email)) {
    return invalid_email();
  }
  // Weakness is judged before anything is counted or a hash place taken, so a refused password
  // costs no try.
  if (const auto weakness = password_weakness(password, email)) {
    return {422,
            {{"error_code", "weak_password"},
             {"message", *weakness},
             {"weak_password", {{"reasons", {"length"}}, {"message", *weakness}}}},
            false,
            {}};
  }
  const std::string client_key = client_tries_key(staged.request);
  const std::string mail_key = "mail:" + std::string(kSignUpCode) + ":" + email;
  // The place is taken before the counting write, so a busy server turns the caller away without
  // using up a try or a mail.
  auto place = hashes.try_take();
  if (!place) {
    return busy_hashing();
  }
  // Both limits are tested before either is counted, so a refusal by the mail limit does not add
  // to the client's tries. Returning nullopt means go on to the hash.
  const auto refusal = staged.write([&](Call& call) -> std::optional<Reply> {
    if (limit_reached(call.db(), client_key, kClientPasswordTries, now)) {
      return too_many_tries();
    }
    if (limit_reached(call.db(), mail_key, kEmailsSent, now)) {
      return email_sent_recently();
    }
    count_event(call.db(), client_key, kClientPasswordTries, now);
    count_event(call.db(), mail_key, kEmailsSent, now);
    return std::nullopt;
  });
  if (refusal) {
    return *refusal;
  }
  const std::string hash = place->run([&] {
    return hash_password(password, staged.app.settings.auth_stand_in.password_iterations);
  });
  // Gives the place back before the second write, so waiting for the database does not hold up
  // other hashes.
  place.reset();
  // Between the two writes another request may have created or confirmed this account, which is
  // why record_sign_up searches for it itself. The time passed on is still that of the request's
  // start.
  return staged.write([&](Call& call) { return record_sign_up(call, email, hash, now); });
}

Reply verify(Call& call, store::TimePoint now) {
  http::BodyFields fields(call.body);
  const std::string email = normalise_email(fields.text("email").value_or(""));
  const std::string code = fields.text("token").value_or("");
  const std::string type = fields.text("type").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  std::string_view purpose;
  // Both names lead to the sign-up code. A code issued for recovery is not found under them, since
  // the purpose is part of the row's key.
  if (type == "signup" || type == "email") {
    purpose = kSignUpCode;
  } else if (type == "recovery") {
    purpose = kRecoveryCode;
  } else {
    return auth_error(400, "validation_failed", "Only signup and recovery codes are checked here.");
  }
  const std::string key = "verify:" + std::string(purpose) + ":" + email;
  if (limit_reached(call.db(), key, kWrongCodes, now)) {
    return auth_error(429, "over_request_rate_limit",
                      "Too many tries. Wait a minute, then try again.");
  }
  const auto account = find_account_by_email(call.db(), email);
  // take_code runs only when the account exists, so without one no code is used up. A missing
  // account, an expired code and a wrong code all count and get the same reply.
  if (!account || !take_code(call.db(), email, purpose, code, now)) {
    count_event(call.db(), key, kWrongCodes, now);
    // Guessing ends with the code itself: a new one must be asked for.
    if (limit_reached(call.db(), key, kWrongCodes, now)) {
      drop_code(call.db(), email, purpose);
    }
    return auth_error(403, "otp_expired", "That code has expired or is not right.");
  }
  // A right code clears the count, so earlier mistakes do not weigh on the next code.
  forget_events(call.db(), key);
  // A recovery code confirms the address as well, since it too was mailed there.
  confirm_email(call.db(), account->id, now);
  note_sign_in(call.db(), account->id, now);
  const Session session = start_session(call.db(), account->id, "otp", now);
  // The account is read again so the reply shows the row as it stands after the confirmation and
  // the sign-in were noted.
  return Reply::ok(session_reply(call, *find_account(call.db(), account->id), session, now));
}

Reply recover(Call& call, const ApiPeople& people, store::TimePoint now) {
  http::BodyFields fields(call.body);
  const std::string email = normalise_email(fields.text("email").value_or(""));
  if (fields.problem()) {
    return *fields.problem();
  }
  if (!looks_like_email(email)) {
    return invalid_email();
  }
  const std::string mail_key = "mail:" + std::string(kRecoveryCode) + ":" + email;
  if (limit_reached(call.db(), mail_key, kEmailsSent, now)) {
    return email_sent_recently();
  }
  // Counted before the account is looked up, so known and unknown addresses meet the same limit.
  count_event(call.db(), mail_key, kEmailsSent, now);
  auto account = find_account_by_email(call.db(), email);
  if (!account && people.knows_email(call.db(), email)) {
    // Someone an admin gave access signs in for the first time: the code proves the address.
    account = create_account(call.db(), {email, std::nullopt, "email", false, false}, now);
  }
  // The account may have been created just above. An address that neither the accounts nor the
  // API's people know gets no mail.
  if (account) {
    mail_code(call, email, kRecoveryCode, now);
  }
  // The same answer either way, so nobody learns who has an account here.
  return Reply::ok(nlohmann::json::object());
}

}  // namespace

void register_email_code_routes(http::Router& router, std::shared_ptr<const ApiPeople> people,
                                std::shared_ptr<HashPool> hashes) {
  // The handlers hold the shared pointers by value, which keeps the pool and the people alive as
  // long as the routes.
  router.post_staged("/auth/v1/signup", with_api_key([hashes](http::StagedCall& staged) {
                       return sign_up(staged, *hashes, store::now());
                     }));
  router.post("/auth/v1/verify", auth::Access::open,
              with_api_key([](Call& call) { return verify(call, store::now()); }));
  router.post("/auth/v1/recover", auth::Access::open,
              with_api_key([people](Call& call) { return recover(call, *people, store::now()); }));
}

}  // namespace zavo::auth_service
