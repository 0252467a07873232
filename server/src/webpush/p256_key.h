#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "webpush/openssl_handles.h"

namespace zavo::webpush {

// A P-256 public key written out uncompressed: 0x04, then x and y, 32 bytes each.
inline constexpr std::size_t kPublicPointBytes = 65;
inline constexpr std::size_t kPrivateScalarBytes = 32;

// A P-256 key pair: this server's identity towards push services, or the key of one encrypted
// message. Safe to use from several threads at once.
class P256Key {
 public:
  // A fresh pair from the system's secure generator.
  static P256Key generate();
  // The pair of a 32-byte private scalar; nothing when it isn't a P-256 private key.
  static std::optional<P256Key> from_private(std::string_view scalar);

  std::string public_point() const;
  std::string private_scalar() const;
  // ECDH with a peer's uncompressed public point: the 32-byte shared secret; nothing when the
  // point isn't on the curve.
  std::optional<std::string> shared_secret(std::string_view peer_point) const;
  // ECDSA over SHA-256 as a JWS "ES256" signature: r and s, 32 bytes each.
  std::string sign(std::string_view message) const;

 private:
  explicit P256Key(PkeyHandle key) : key_(std::move(key)) {}
  PkeyHandle key_;
};

// Whether `point` is an uncompressed point on P-256, as a subscription's p256dh key must be.
bool is_public_point(std::string_view point);

}  // namespace zavo::webpush
