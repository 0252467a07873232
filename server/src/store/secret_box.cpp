/*
 * Encrypts short texts into one printable string and back. The constructor derives the key that
 * seal and open share. seal puts a random nonce, the ciphertext and the tag into one buffer and
 * encodes it as base64url; open decodes it, cuts it at the same offsets and returns the text only
 * if the tag matches. Failing to seal throws, while failing to open gives nothing.
 */
#include "store/secret_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "store/base64url.h"

namespace zavo::store {
namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

SecretBox::SecretBox(std::string_view key_text) {
  // SHA-256 gives 32 bytes for a key text of any length, the size AES-256 needs.
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes(key_text), key_text.size(), digest.data());
  key_.assign(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string SecretBox::seal(std::string_view plain) const {
  // GCM ciphertext is as long as its plaintext, so a 5-byte text takes 12 + 5 + 16 = 33 bytes
  // before encoding.
  std::string out(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* data = reinterpret_cast<unsigned char*>(out.data());
  // GCM must not see the same nonce twice under one key, so each call draws a new one.
  if (RAND_bytes(data, kNonceBytes) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  const Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  if (!cipher ||
      EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytes(key_), data) != 1 ||
      EVP_EncryptUpdate(cipher.get(), data + kNonceBytes, &length, bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.get(), data + kNonceBytes + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                          data + kNonceBytes + plain.size()) != 1) {
    throw std::runtime_error("sealing a secret failed");
  }
  return base64url_encode(out);
}

std::optional<std::string> SecretBox::open(std::string_view sealed) const {
  const auto raw = base64url_decode(sealed);
  // Shorter input would make the subtraction below wrap around; exactly 28 bytes is a sealed empty
  // text.
  if (!raw || raw->size() < kNonceBytes + kTagBytes) {
    return std::nullopt;
  }
  const std::size_t plain_size = raw->size() - kNonceBytes - kTagBytes;
  std::string plain(plain_size, '\0');
  std::string tag = raw->substr(kNonceBytes + plain_size);
  const Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  // The tag is compared only in the final call; until that succeeds, plain holds unverified bytes
  // and must not be returned.
  if (!cipher ||
      EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytes(key_), bytes(*raw)) != 1 ||
      EVP_DecryptUpdate(cipher.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                        bytes(*raw) + kNonceBytes, static_cast<int>(plain_size)) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(cipher.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                          &length) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace zavo::store
