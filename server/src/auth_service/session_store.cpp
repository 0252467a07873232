/*
 * Keeps sign-in sessions and their refresh tokens in two tables, auth_sessions and
 * auth_refresh_tokens. A session starts at "aal1", may be raised to "aal2", and ends when ended_at
 * is set; its row stays. Ending a session leaves its tokens alone: use_refresh_token looks the
 * session up through find_active_session, so they stop working with it. No function here opens a
 * transaction, so the caller's connection decides what is committed together.
 */
#include "auth_service/session_store.h"

#include <openssl/sha.h>

#include <array>

#include "auth_service/account_store.h"
#include "store/ids.h"

namespace zavo::auth_service {
namespace {

std::int64_t unix_seconds(store::TimePoint at) {
  return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

Session start_session(store::Connection& db, std::string_view account_id, std::string_view method,
                      store::TimePoint now) {
  // The inner list of pairs becomes one JSON object, so methods starts as an array with a single
  // entry.
  Session session{new_uuid(), std::string(account_id), "aal1",
                  nlohmann::json::array({{{"method", method}, {"timestamp", unix_seconds(now)}}})};
  db.prepare(
        "INSERT INTO auth_sessions (id, account_id, aal, methods, created_at) "
        "VALUES (?, ?, ?, ?, ?)")
      .bind_all(session.id, session.account_id, session.aal, session.methods.dump(),
                store::iso_utc(now))
      .run();
  return session;
}

// An ended session and an unknown id give the same empty result.
std::optional<Session> find_active_session(store::Connection& db, std::string_view session_id) {
  auto row = db.prepare(
      "SELECT id, account_id, aal, methods FROM auth_sessions WHERE id = ? AND ended_at IS NULL");
  row.bind_all(session_id);
  if (!row.step()) {
    return std::nullopt;
  }
  // With exceptions turned off, unreadable text parses to a discarded value, which is not an
  // array, so the session comes back with an empty list instead of failing.
  auto methods = nlohmann::json::parse(row.text(3), nullptr, false);
  return Session{row.text(0), row.text(1), row.text(2),
                 methods.is_array() ? methods : nlohmann::json::array()};
}

// Does nothing when the session is unknown or has ended.
void raise_to_aal2(store::Connection& db, std::string_view session_id, store::TimePoint now) {
  auto session = find_active_session(db, session_id);
  if (!session) {
    return;
  }
  // Newest proof first, as the authentication service lists them.
  nlohmann::json methods =
      nlohmann::json::array({{{"method", "totp"}, {"timestamp", unix_seconds(now)}}});
  // Leaves out older "totp" entries, so repeated codes do not lengthen the list: [totp, password]
  // becomes [new totp, password].
  for (const auto& method : session->methods) {
    if (method.value("method", "") != "totp") {
      methods.push_back(method);
    }
  }
  db.prepare("UPDATE auth_sessions SET aal = 'aal2', methods = ? WHERE id = ?")
      .bind_all(methods.dump(), session_id)
      .run();
}

void end_sessions(store::Connection& db, const Session& session, SignOutScope scope,
                  store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  // Each update skips rows that already have ended_at, so a session keeps the time it first ended.
  switch (scope) {
    case SignOutScope::this_session:
      db.prepare("UPDATE auth_sessions SET ended_at = ? WHERE id = ? AND ended_at IS NULL")
          .bind_all(at, session.id)
          .run();
      break;
    case SignOutScope::all_sessions:
      db.prepare("UPDATE auth_sessions SET ended_at = ? WHERE account_id = ? AND ended_at IS NULL")
          .bind_all(at, session.account_id)
          .run();
      break;
    case SignOutScope::other_sessions:
      db.prepare(
            "UPDATE auth_sessions SET ended_at = ? "
            "WHERE account_id = ? AND id <> ? AND ended_at IS NULL")
          .bind_all(at, session.account_id, session.id)
          .run();
      break;
  }
}

// The returned token is the only plain copy; the table gets its hash, so it cannot be read back
// later.
std::string new_refresh_token(store::Connection& db, std::string_view session_id,
                              store::TimePoint now) {
  const std::string token = store::random_hex(24);
  db.prepare(
        "INSERT INTO auth_refresh_tokens (token_hash, session_id, created_at) VALUES (?, ?, ?)")
      .bind_all(sha256_hex(token), session_id, store::iso_utc(now))
      .run();
  return token;
}

// The lookup and the update that marks the token belong in one write transaction; otherwise two
// uses side by side could both read used as 0 and both succeed.
std::variant<Session, RefreshOutcome> use_refresh_token(store::Connection& db,
                                                        std::string_view token,
                                                        store::TimePoint now) {
  auto row = db.prepare("SELECT session_id, used FROM auth_refresh_tokens WHERE token_hash = ?");
  row.bind_all(sha256_hex(token));
  if (!row.step()) {
    return RefreshOutcome::unknown;
  }
  const std::string session_id = row.text(0);
  const bool used = row.integer(1) != 0;
  // Checked before the used flag, so an old token of a session that has ended reports
  // session_ended, not reused.
  auto session = find_active_session(db, session_id);
  if (!session) {
    return RefreshOutcome::session_ended;
  }
  if (used) {
    // Ends just the session this token belongs to; the account's other sessions go on.
    end_sessions(db, *session, SignOutScope::this_session, now);
    return RefreshOutcome::reused;
  }
  db.prepare("UPDATE auth_refresh_tokens SET used = 1 WHERE token_hash = ?")
      .bind_all(sha256_hex(token))
      .run();
  return *session;
}

std::string sha256_hex(std::string_view text) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    // High half first: 0x3f becomes "3f", and the 32 bytes become 64 characters.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

}  // namespace zavo::auth_service
