/*
 * Hashes the bytes in one OpenSSL call and spells each digest byte as two hex digits, high half
 * first, so 32 bytes become 64 characters.
 */
#include "store/digest.h"

#include <openssl/evp.h>

#include <array>

namespace zavo::store {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 0x0f];
  }
  return text;
}

}  // namespace zavo::store
