/*
 * Stores the two short-lived records of a Google sign-in: the flow, while the consent page is
 * open, and the grant, whose code is later exchanged for an account. The PKCE challenge given to
 * start_google_flow travels with the flow, is handed on to grant_google_code, and is finally
 * compared with the verifier in redeem_google_code. Expired rows are cleared whenever a new one of
 * the same kind is made, so no separate clean-up is needed for them.
 */
#include "auth_service/google_grants.h"

#include "auth_service/pkce.h"
#include "auth_service/session_store.h"
#include "store/ids.h"

namespace zavo::auth_service {
namespace {

constexpr auto kFlowLifetime = std::chrono::minutes(10);
constexpr auto kCodeLifetime = std::chrono::minutes(5);

}  // namespace

std::string start_google_flow(store::Connection& db, std::string_view redirect_to,
                              std::string_view code_challenge, store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  // Uses <= where find_google_flow uses >, so a flow expiring at exactly this moment counts as
  // expired in both places.
  db.prepare("DELETE FROM auth_google_flows WHERE expires_at <= ?").bind_all(at).run();
  const std::string id = store::random_hex(16);
  db.prepare(
        "INSERT INTO auth_google_flows (id, redirect_to, code_challenge, expires_at) "
        "VALUES (?, ?, ?, ?)")
      .bind_all(id, redirect_to, code_challenge, store::iso_utc(now + kFlowLifetime))
      .run();
  return id;
}

// Finding a flow does not end it: the page can be shown again after a bad choice, until
// end_google_flow or the expiry.
std::optional<GoogleFlow> find_google_flow(store::Connection& db, std::string_view id,
                                           store::TimePoint now) {
  auto row = db.prepare(
      "SELECT id, redirect_to, code_challenge FROM auth_google_flows "
      "WHERE id = ? AND expires_at > ?");
  row.bind_all(id, store::iso_utc(now));
  if (!row.step()) {
    return std::nullopt;
  }
  return GoogleFlow{row.text(0), row.text(1), row.text(2)};
}

void end_google_flow(store::Connection& db, std::string_view id) {
  db.prepare("DELETE FROM auth_google_flows WHERE id = ?").bind_all(id).run();
}

std::string grant_google_code(store::Connection& db, std::string_view account_id,
                              std::string_view code_challenge, store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  db.prepare("DELETE FROM auth_google_grants WHERE expires_at <= ?").bind_all(at).run();
  const std::string code = store::random_hex(16);
  db.prepare(
        "INSERT INTO auth_google_grants (code_hash, account_id, code_challenge, expires_at) "
        "VALUES (?, ?, ?, ?)")
      .bind_all(sha256_hex(code), account_id, code_challenge, store::iso_utc(now + kCodeLifetime))
      .run();
  return code;
}

std::variant<std::string, GrantProblem> redeem_google_code(store::Connection& db,
                                                           std::string_view code,
                                                           std::string_view verifier,
                                                           store::TimePoint now) {
  const std::string hash = sha256_hex(code);
  std::string account_id;
  std::string challenge;
  {
    auto row = db.prepare(
        "SELECT account_id, code_challenge FROM auth_google_grants "
        "WHERE code_hash = ? AND expires_at > ?");
    row.bind_all(hash, store::iso_utc(now));
    if (!row.step()) {
      return GrantProblem::unknown_code;
    }
    account_id = row.text(0);
    challenge = row.text(1);
  }
  // Deleting comes before the verifier check, so a wrong verifier cannot be followed by a second
  // guess at the same code.
  db.prepare("DELETE FROM auth_google_grants WHERE code_hash = ?").bind_all(hash).run();
  if (!pkce_verifier_matches(verifier, challenge)) {
    return GrantProblem::wrong_verifier;
  }
  return account_id;
}

}  // namespace zavo::auth_service
