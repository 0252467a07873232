/*
 * Makes and checks salted PBKDF2 password hashes, stored as scheme$rounds$salt$hash. Since the
 * rounds and salt travel in the text, password_matches can repeat the derivation with no other
 * settings, and older hashes stay valid when the round count for new ones changes. Both paths go
 * through derive, which also counts the work for hash_work_done.
 */
#include "auth_service/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

#include "auth/token.h"

namespace zavo::auth_service {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Stored values come from this program, but a damaged row must not make a check take forever.
constexpr int kMostRounds = 10'000'000;

// Relaxed order is enough for plain totals, though a reader may catch one counter updated before
// the other.
std::atomic<std::uint64_t> hashes_done{0};
std::atomic<std::uint64_t> rounds_done{0};

std::string derive(std::string_view password, std::string_view salt, int rounds) {
  hashes_done.fetch_add(1, std::memory_order_relaxed);
  rounds_done.fetch_add(static_cast<std::uint64_t>(rounds), std::memory_order_relaxed);
  std::array<unsigned char, kHashBytes> out{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), rounds, EVP_sha256(), out.size(),
                        out.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return {reinterpret_cast<const char*>(out.data()), out.size()};
}

}  // namespace

// The rounds are not range-checked here: a value above kMostRounds would give a hash that
// password_matches refuses.
std::string hash_password(std::string_view password, int rounds) {
  std::array<unsigned char, kSaltBytes> salt{};
  if (RAND_bytes(salt.data(), salt.size()) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  const std::string_view salt_text(reinterpret_cast<const char*>(salt.data()), salt.size());
  return std::string(kScheme) + "$" + std::to_string(rounds) + "$" +
         auth::base64url_encode(salt_text) + "$" +
         auth::base64url_encode(derive(password, salt_text, rounds));
}

bool password_matches(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = stored.find('$', start);
    // Empty parts are kept, so "a$$b" gives three; exactly four are required below. Base64url
    // never contains '$', so the split is unambiguous.
    parts.push_back(stored.substr(start, end == stored.npos ? stored.npos : end - start));
    if (end == stored.npos) {
      break;
    }
    start = end + 1;
  }
  if (parts.size() != 4 || parts[0] != kScheme) {
    return false;
  }
  int rounds = 0;
  const auto [end, error] =
      std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), rounds);
  const auto salt = auth::base64url_decode(parts[2]);
  const auto expected = auth::base64url_decode(parts[3]);
  // The whole field must be a number, so "1000x" fails. The size check also protects the
  // comparison below, which reads kHashBytes from both sides.
  if (error != std::errc() || end != parts[1].data() + parts[1].size() || rounds < 1 ||
      rounds > kMostRounds || !salt || !expected || expected->size() != kHashBytes) {
    return false;
  }
  const std::string actual = derive(password, *salt, rounds);
  // Takes the same time wherever the bytes differ, so timing does not show how much of a hash
  // matched.
  return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

HashWork hash_work_done() {
  return {hashes_done.load(std::memory_order_relaxed), rounds_done.load(std::memory_order_relaxed)};
}

}  // namespace zavo::auth_service
