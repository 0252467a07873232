/*
 * Encrypts a push message for one browser subscription. The longer overload checks the sizes,
 * agrees on a secret with the subscription's public key, derives a content key and nonce from it
 * with HKDF, and puts the encrypted record behind a readable header. The shorter one draws a salt
 * and a key pair and calls the longer. Unusable input gives nothing, while a failing cipher,
 * derivation or random generator throws.
 */
#include "webpush/message_encryption.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "webpush/hkdf.h"
#include "webpush/openssl_handles.h"

namespace zavo::webpush {
namespace {

using CipherContext = Handle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;

constexpr std::size_t kKeyBytes = 16;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// The last record of a message ends its plaintext with this byte (RFC 8188 section 2).
constexpr char kLastRecord = 0x02;

// The zero byte that ends each string belongs to the info.
constexpr std::string_view kKeyInfo{"WebPush: info\0", 14};
// The count is 27 characters plus the zero; without a count the view would end before the zero and
// the derived key would differ.
constexpr std::string_view kContentKeyInfo{"Content-Encoding: aes128gcm\0", 28};
constexpr std::string_view kNonceInfo{"Content-Encoding: nonce\0", 24};

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Most significant byte first: 4096 becomes 00 00 10 00.
std::string big_endian_32(std::size_t value) {
  return {static_cast<char>(value >> 24 & 0xff), static_cast<char>(value >> 16 & 0xff),
          static_cast<char>(value >> 8 & 0xff), static_cast<char>(value & 0xff)};
}

// Returns the ciphertext with its tag directly behind it. The nonce must be 12 bytes, GCM's
// default in OpenSSL, because no length is set here.
std::string aes_128_gcm(std::string_view key, std::string_view nonce, std::string_view plain) {
  const CipherContext cipher(EVP_CIPHER_CTX_new());
  std::string out(plain.size() + kTagBytes, '\0');
  auto* data = reinterpret_cast<unsigned char*>(out.data());
  int length = 0;
  int final_length = 0;
  if (!cipher ||
      EVP_EncryptInit_ex(cipher.get(), EVP_aes_128_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(cipher.get(), data, &length, bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.get(), data + length, &final_length) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, data + plain.size()) !=
          1) {
    throw std::runtime_error("encrypting a push message failed");
  }
  return out;
}

}  // namespace

std::optional<std::string> encrypt_message(std::string_view plaintext, const SubscriptionKeys& keys,
                                           const P256Key& sender, std::string_view salt) {
  // The largest plaintext, 4079 bytes, fills the record exactly: 4079 + 1 + 16 = 4096.
  if (keys.auth.size() != kAuthSecretBytes || salt.size() != kSaltBytes ||
      plaintext.size() > kMaxPlaintext) {
    return std::nullopt;
  }
  // Also refuses a p256dh of the wrong size or form, which is why the check above leaves it out.
  const auto shared = sender.shared_secret(keys.p256dh);
  if (!shared) {
    return std::nullopt;
  }
  const std::string sender_public = sender.public_point();
  // RFC 8291 section 3.4: the shared secret mixed with the subscription's authentication
  // secret and both public keys, then RFC 8188's content key and nonce under the salt.
  const std::string key_info = std::string(kKeyInfo) + keys.p256dh + sender_public;
  // Here the authentication secret serves as HKDF's salt; the message's own salt enters in the
  // next two calls, which differ only in info and length.
  const std::string input_key = hkdf_sha256(keys.auth, *shared, key_info, 32);
  const std::string content_key = hkdf_sha256(salt, input_key, kContentKeyInfo, kKeyBytes);
  const std::string nonce = hkdf_sha256(salt, input_key, kNonceInfo, kNonceBytes);

  // The header is 16 bytes of salt, 4 of record size, 1 of key length and the 65-byte key, 86 in
  // all. It stays unencrypted because the receiver needs it to derive the same keys.
  std::string body(salt);
  body += big_endian_32(kRecordSize);
  body += static_cast<char>(sender_public.size());
  body += sender_public;
  // The delimiter is encrypted along with the text, so 10 bytes of text make a record of 27.
  body += aes_128_gcm(content_key, nonce, std::string(plaintext) + kLastRecord);
  return body;
}

std::optional<std::string> encrypt_message(std::string_view plaintext,
                                           const SubscriptionKeys& keys) {
  std::string salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) !=
      1) {
    throw std::runtime_error("the system's random generator failed");
  }
  return encrypt_message(plaintext, keys, P256Key::generate(), salt);
}

}  // namespace zavo::webpush
