#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "webpush/p256_key.h"

namespace zavo::webpush {

inline constexpr std::size_t kAuthSecretBytes = 16;
inline constexpr std::size_t kSaltBytes = 16;
// Each message is one record of this size at most.
inline constexpr std::size_t kRecordSize = 4096;
// What fits in that record besides its padding delimiter and authentication tag.
inline constexpr std::size_t kMaxPlaintext = kRecordSize - 1 - 16;

// What a browser's subscription gives to encrypt for it, as raw bytes: its public key (p256dh,
// uncompressed) and its authentication secret.
struct SubscriptionKeys {
  std::string p256dh;
  std::string auth;
};

// The body of one push message (RFC 8291, with RFC 8188's aes128gcm coding): the header of salt,
// record size and the sender's public key, then the one encrypted record. Nothing when the keys
// aren't a subscription's or the text doesn't fit one record. `sender` and `salt` must be fresh
// for every message; they are given here only so the RFC's worked example can be checked.
std::optional<std::string> encrypt_message(std::string_view plaintext, const SubscriptionKeys& keys,
                                           const P256Key& sender, std::string_view salt);

// The same with a fresh key pair and salt.
std::optional<std::string> encrypt_message(std::string_view plaintext,
                                           const SubscriptionKeys& keys);

}  // namespace zavo::webpush
