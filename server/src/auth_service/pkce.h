#pragma once

#include <string_view>

namespace zavo::auth_service {

// RFC 7636 S256: the challenge is Base64url(SHA-256(verifier)) without padding.
bool pkce_verifier_matches(std::string_view verifier, std::string_view challenge);

}  // namespace zavo::auth_service
