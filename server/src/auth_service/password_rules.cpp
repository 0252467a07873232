/*
 * Judges a password at two moments: when it is chosen, password_weakness returns the first rule it
 * breaks, and at sign-in password_opens compares it with the account's stored hash or the
 * development password. The two share no state and take no database connection; the caller passes
 * in the account it has already read.
 */
#include "auth_service/password_rules.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "auth_service/password_hash.h"
#include "http/json_body.h"

namespace zavo::auth_service {
namespace {

constexpr std::size_t kShortest = 10;
// Hashing cost grows with length; nobody types more.
constexpr std::size_t kLongest = 1000;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

}  // namespace

std::optional<std::string> password_weakness(std::string_view password, std::string_view email) {
  if (http::character_count(password) < kShortest) {
    return "Use at least 10 characters.";
  }
  if (password.size() > kLongest) {
    return "Use at most 1000 characters.";
  }
  const std::string name = lower(email.substr(0, email.find('@')));
  if (name.size() > 2 && lower(password).find(name) != std::string::npos) {
    return "Don't use your email name in your password.";
  }
  // front() needs a non-empty password, which the minimum length above guarantees. "aaaaaaaaaa" is
  // refused here.
  if (password.find_first_not_of(password.front()) == std::string_view::npos) {
    return "Use something harder to guess.";
  }
  return std::nullopt;
}

bool password_opens(const std::optional<Account>& account, std::string_view password,
                    const settings::ServerSettings& settings) {
  if (account && account->password_hash) {
    return password_matches(password, *account->password_hash);
  }
  // The work of checking a stored hash, for an answer that does not come from one.
  static_cast<void>(hash_password(password, settings.auth_stand_in.password_iterations));
  if (!account || !account->demo || !settings.development_sign_in) {
    return false;
  }
  const std::string& demo = settings.auth_stand_in.development_password;
  // CRYPTO_memcmp reads demo.size() bytes from both sides, so the sizes must be equal first.
  return !demo.empty() && password.size() == demo.size() &&
         CRYPTO_memcmp(password.data(), demo.data(), demo.size()) == 0;
}

}  // namespace zavo::auth_service
