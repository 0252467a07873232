/*
 * Makes, checks and removes the 6-digit codes, one row per address and purpose. issue_code returns
 * the plain code for mailing and stores its hash; take_code hashes the given code the same way,
 * compares, and deletes the row through drop_code on a match. The address is normalised for the
 * row and for the hash alike, so whatever normalise_email evens out cannot make either differ.
 */
#include "auth_service/code_store.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

#include "auth_service/account_store.h"
#include "auth_service/session_store.h"

namespace zavo::auth_service {
namespace {

// The hash binds the code to its address and purpose, so one stored hash says nothing about
// another row.
std::string code_hash(std::string_view email, std::string_view purpose, std::string_view code) {
  return sha256_hex(normalise_email(email) + "\n" + std::string(purpose) + "\n" +
                    std::string(code));
}

std::string random_code() {
  std::uint32_t value = 0;
  // Drawing again above the largest multiple of a million keeps every code equally likely.
  do {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
      throw std::runtime_error("the system's random generator failed");
    }
  } while (value >= 4'294'000'000u);
  // Six digits and the ending zero byte fit in 8. A draw of 4,000,042 leaves 42 and becomes
  // 000042, so leading zeros are kept and the code must stay text.
  char text[8];
  std::snprintf(text, sizeof text, "%06u", value % 1'000'000u);
  return text;
}

}  // namespace

std::string issue_code(store::Connection& db, std::string_view email, std::string_view purpose,
                       store::TimePoint expires_at) {
  const std::string code = random_code();
  db.prepare(
        "INSERT INTO auth_codes (email, purpose, code_hash, expires_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (email, purpose) DO UPDATE SET code_hash = excluded.code_hash, "
        "expires_at = excluded.expires_at")
      .bind_all(normalise_email(email), purpose, code_hash(email, purpose, code),
                store::iso_utc(expires_at))
      .run();
  return code;
}

bool take_code(store::Connection& db, std::string_view email, std::string_view purpose,
               std::string_view code, store::TimePoint now) {
  std::string stored;
  {
    auto row = db.prepare(
        "SELECT code_hash FROM auth_codes WHERE email = ? AND purpose = ? AND expires_at > ?");
    row.bind_all(normalise_email(email), purpose, store::iso_utc(now));
    // No row means there is no code for this address and purpose, or it has expired; one that
    // expires exactly now counts as expired.
    if (!row.step()) {
      return false;
    }
    stored = row.text(0);
  }
  const std::string given = code_hash(email, purpose, code);
  // CRYPTO_memcmp takes one length for both sides, so the sizes are compared first; its running
  // time does not depend on where the bytes differ.
  if (stored.size() != given.size() ||
      CRYPTO_memcmp(stored.data(), given.data(), given.size()) != 0) {
    return false;
  }
  drop_code(db, email, purpose);
  return true;
}

void drop_code(store::Connection& db, std::string_view email, std::string_view purpose) {
  db.prepare("DELETE FROM auth_codes WHERE email = ? AND purpose = ?")
      .bind_all(normalise_email(email), purpose)
      .run();
}

}  // namespace zavo::auth_service
