/*
 * Hashes a verifier and compares the encoded digest with the challenge, so only the holder of the
 * verifier can match it.
 */
#include "auth_service/pkce.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>

#include "auth/token.h"

namespace zavo::auth_service {

bool pkce_verifier_matches(std::string_view verifier, std::string_view challenge) {
  // RFC 7636 allows 43 to 128 characters; anything else is not a verifier.
  if (verifier.size() < 43 || verifier.size() > 128) {
    return false;
  }
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  const std::string expected = auth::base64url_encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  // A 32-byte digest encodes to 43 characters; a challenge of another length is refused first, as
  // CRYPTO_memcmp reads that many bytes from both.
  return expected.size() == challenge.size() &&
         CRYPTO_memcmp(expected.data(), challenge.data(), expected.size()) == 0;
}

}  // namespace zavo::auth_service
