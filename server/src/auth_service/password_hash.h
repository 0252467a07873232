#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zavo::auth_service {

// Salted PBKDF2-HMAC-SHA256, stored as "pbkdf2-sha256$<rounds>$<salt>$<hash>" (Base64url), so the
// round count can grow later without breaking stored passwords.
std::string hash_password(std::string_view password, int rounds);
// False for a wrong password and for a stored value this module did not write.
bool password_matches(std::string_view password, std::string_view stored);

// How much PBKDF2 work this process has done, so what a check costs can be compared by counting
// instead of timing.
struct HashWork {
  std::uint64_t hashes = 0;
  std::uint64_t rounds = 0;
};
HashWork hash_work_done();

}  // namespace zavo::auth_service
