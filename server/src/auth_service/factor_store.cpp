/*
 * Keeps authenticator factors and their short-lived challenges in the database, through the
 * connection each caller passes in. A factor is created with its secret already sealed, looked up
 * together with its account, and unsealed on demand by factor_key. For a sign-in step,
 * create_challenge ties one attempt to a factor and a session, take_challenge uses it up, and
 * note_factor_used then records the accepted time step. Checking the code itself is left to the
 * caller.
 */
#include "auth_service/factor_store.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "auth_service/account_store.h"

namespace zavo::auth_service {
namespace {

constexpr auto kChallengeLifetime = std::chrono::minutes(5);

// The order must match the indexes in read_factor, which reads by position: moving a column here
// without moving it there would put values in the wrong fields.
constexpr std::string_view kColumns =
    "id, account_id, friendly_name, sealed_secret, status, last_used_step, created_at, updated_at";

Factor read_factor(const store::Statement& row) {
  return Factor{row.text(0), row.text(1),    row.text(2), row.text(3),
                row.text(4), row.integer(5), row.text(6), row.text(7)};
}

}  // namespace

std::vector<Factor> list_factors(store::Connection& db, std::string_view account_id) {
  auto rows = db.prepare("SELECT " + std::string(kColumns) +
                         " FROM auth_factors WHERE account_id = ? ORDER BY created_at, id");
  rows.bind_all(account_id);
  std::vector<Factor> factors;
  while (rows.step()) {
    factors.push_back(read_factor(rows));
  }
  return factors;
}

// Both ids have to match, so a factor of another account looks the same as one that does not
// exist.
std::optional<Factor> find_factor(store::Connection& db, std::string_view account_id,
                                  std::string_view factor_id) {
  auto row = db.prepare("SELECT " + std::string(kColumns) +
                        " FROM auth_factors WHERE account_id = ? AND id = ?");
  row.bind_all(account_id, factor_id);
  if (!row.step()) {
    return std::nullopt;
  }
  return read_factor(row);
}

Factor create_factor(store::Connection& db, std::string_view account_id,
                     std::string_view friendly_name, std::string_view sealed_secret, bool verified,
                     store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  const std::string id = new_uuid();
  db.prepare(
        "INSERT INTO auth_factors (id, account_id, friendly_name, sealed_secret, status, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(id, account_id, friendly_name, sealed_secret, verified ? "verified" : "unverified",
                at, at)
      .run();
  // The row is read back so that the result also carries what the insert left to the table, such
  // as last_used_step. The dereference relies on the insert having succeeded under this same
  // account and id.
  return *find_factor(db, account_id, id);
}

// No account is checked here, so the caller must already know whose factor this is, for instance
// from find_factor. Challenges go first, so none is left pointing at a factor that is gone.
void delete_factor(store::Connection& db, std::string_view factor_id) {
  db.prepare("DELETE FROM auth_challenges WHERE factor_id = ?").bind_all(factor_id).run();
  db.prepare("DELETE FROM auth_factors WHERE id = ?").bind_all(factor_id).run();
}

// Also turns an unverified factor into a verified one. The step is written as given, without
// comparing it to the stored one, so the caller has to refuse a reused step beforehand.
void note_factor_used(store::Connection& db, std::string_view factor_id, std::int64_t step,
                      store::TimePoint now) {
  db.prepare(
        "UPDATE auth_factors SET status = 'verified', last_used_step = ?, updated_at = ? "
        "WHERE id = ?")
      .bind_all(step, store::iso_utc(now), factor_id)
      .run();
}

std::string new_totp_key() {
  std::array<unsigned char, 20> key{};
  if (RAND_bytes(key.data(), key.size()) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  // The key is raw bytes and may contain zeros, hence the explicit length: without it the string
  // would end at the first zero.
  return {reinterpret_cast<const char*>(key.data()), key.size()};
}

std::optional<std::string> factor_key(const Factor& factor, const store::SecretBox& box) {
  return box.open(factor.sealed_secret);
}

// Leaves out the sealed secret and the last used step, which stay on the server.
nlohmann::json factor_json(const Factor& factor) {
  return {{"id", factor.id},
          {"friendly_name", factor.friendly_name},
          {"factor_type", "totp"},
          {"status", factor.status},
          {"created_at", factor.created_at},
          {"updated_at", factor.updated_at}};
}

Challenge create_challenge(store::Connection& db, std::string_view factor_id,
                           std::string_view session_id, store::TimePoint now) {
  // The expiry is cut to whole seconds: created at 12:00:00.7, a challenge expires at 12:05:00,
  // not 12:05:00.7.
  Challenge challenge{new_uuid(), std::string(factor_id), std::string(session_id),
                      std::chrono::time_point_cast<store::TimePoint::duration>(
                          std::chrono::floor<std::chrono::seconds>(now + kChallengeLifetime))};
  db.prepare(
        "INSERT INTO auth_challenges (id, factor_id, session_id, expires_at) VALUES (?, ?, ?, ?)")
      .bind_all(challenge.id, challenge.factor_id, challenge.session_id,
                store::iso_utc(challenge.expires_at))
      .run();
  return challenge;
}

std::optional<Challenge> take_challenge(store::Connection& db, std::string_view challenge_id,
                                        std::string_view factor_id, std::string_view session_id,
                                        store::TimePoint now) {
  std::optional<Challenge> challenge;
  {
    // Id, factor, session, unused state and expiry are tested together, so a mismatch in one gives
    // nullopt and leaves the challenge unspent. The block ends the read statement before the
    // update below runs.
    auto row = db.prepare(
        "SELECT expires_at FROM auth_challenges "
        "WHERE id = ? AND factor_id = ? AND session_id = ? AND used = 0 AND expires_at > ?");
    row.bind_all(challenge_id, factor_id, session_id, store::iso_utc(now));
    if (!row.step()) {
      return std::nullopt;
    }
    challenge = Challenge{std::string(challenge_id), std::string(factor_id),
                          std::string(session_id), *store::parse_iso_utc(row.text(0))};
  }
  db.prepare("UPDATE auth_challenges SET used = 1 WHERE id = ?").bind_all(challenge_id).run();
  return challenge;
}

}  // namespace zavo::auth_service
