#pragma once

#include <string>
#include <string_view>

namespace zavo::auth_service {

// Salted PBKDF2-HMAC-SHA256, stored as "pbkdf2-sha256$<rounds>$<salt>$<hash>" (Base64url), so the
// round count can grow later without breaking stored passwords.
std::string hash_password(std::string_view password, int rounds);
// False for a wrong password and for a stored value this module did not write.
bool password_matches(std::string_view password, std::string_view stored);

}  // namespace zavo::auth_service
