/*
 * Makes, imports and uses P-256 keys through OpenSSL. Keys given as bytes are imported by
 * key_from: public_key checks a point's form before that and its place on the curve after, while
 * from_private checks the scalar's range and computes the matching point. A P256Key holds one
 * EVP_PKEY, which its const methods use for export, key agreement and signing. Bytes that aren't a
 * valid key give nothing; failures in generating, exporting or signing throw.
 */
#include "webpush/p256_key.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/param_build.h>

#include <stdexcept>

namespace zavo::webpush {
namespace {

using GroupHandle = Handle<EC_GROUP, EC_GROUP_free>;
using PointHandle = Handle<EC_POINT, EC_POINT_free>;
using ParamBuilder = Handle<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>;
using Params = Handle<OSSL_PARAM, OSSL_PARAM_free>;
using DigestContext = Handle<EVP_MD_CTX, EVP_MD_CTX_free>;
using SignatureHandle = Handle<ECDSA_SIG, ECDSA_SIG_free>;

// OpenSSL's own name for the curve that generate calls P-256.
constexpr const char* kCurve = "prime256v1";

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Lets OpenSSL write straight into a string, which must already have its full size.
unsigned char* bytes(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

// A key made from OpenSSL parameters: a public key alone, or a whole pair.
PkeyHandle key_from(const OSSL_PARAM* params, int selection) {
  const PkeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  // Stays null until the import succeeds; the returned handle then owns it.
  EVP_PKEY* made = nullptr;
  if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &made, selection, const_cast<OSSL_PARAM*>(params)) != 1) {
    return PkeyHandle();
  }
  return PkeyHandle(made);
}

PkeyHandle public_key(std::string_view point) {
  // The size is tested first, so an empty point is refused before its first byte is read.
  // Compressed points, 33 bytes long, are refused as well.
  if (point.size() != kPublicPointBytes || point[0] != 0x04) {
    return PkeyHandle();
  }
  // The parameter wants a writable pointer, so it gets a copy, which has to live until key_from
  // returns.
  std::string copy(point);
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>(kCurve), 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, copy.data(), copy.size()),
      OSSL_PARAM_construct_end()};
  PkeyHandle key = key_from(params, EVP_PKEY_PUBLIC_KEY);
  if (!key) {
    return key;
  }
  // Importing reads the point; the check makes sure it lies on the curve.
  const PkeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // shared_secret relies on this for the points it gets from a peer.
  if (!check || EVP_PKEY_public_check(check.get()) != 1) {
    return PkeyHandle();
  }
  return key;
}

// d·G, uncompressed, for a private scalar already known to be in range.
std::optional<std::string> public_point_of(const EC_GROUP* group, const BIGNUM* scalar) {
  const PointHandle point(EC_POINT_new(group));
  // The conversion below returns the number of bytes it wrote, so anything but 65 counts as
  // failure.
  std::string out(kPublicPointBytes, '\0');
  if (!point || EC_POINT_mul(group, point.get(), scalar, nullptr, nullptr, nullptr) != 1 ||
      EC_POINT_point2oct(group, point.get(), POINT_CONVERSION_UNCOMPRESSED, bytes(out), out.size(),
                         nullptr) != out.size()) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

P256Key P256Key::generate() {
  // OpenSSL picks the scalar and computes its point, so from_private's checks aren't needed here.
  PkeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) {
    throw std::runtime_error("making a P-256 key failed");
  }
  return P256Key(std::move(key));
}

std::optional<P256Key> P256Key::from_private(std::string_view scalar) {
  if (scalar.size() != kPrivateScalarBytes) {
    return std::nullopt;
  }
  const GroupHandle group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  const BignumHandle number(BN_bin2bn(bytes(scalar), static_cast<int>(scalar.size()), nullptr));
  // A private key lies between 1 and the group's order minus 1. Zero has no usable public point,
  // and a scalar at or above the order would only repeat the point of a smaller one.
  if (!group || !number || BN_is_zero(number.get()) ||
      BN_cmp(number.get(), EC_GROUP_get0_order(group.get())) >= 0) {
    return std::nullopt;
  }
  // Only the scalar is given, so the public half is computed and imported with it; public_point
  // reads it back later.
  auto point = public_point_of(group.get(), number.get());
  const ParamBuilder builder(OSSL_PARAM_BLD_new());
  if (!point || !builder ||
      OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurve, 0) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point->data(),
                                       point->size()) != 1 ||
      OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, number.get()) != 1) {
    return std::nullopt;
  }
  // The builder keeps pointers to the pushed values until this call, so point and number must
  // still be alive here.
  const Params params(OSSL_PARAM_BLD_to_param(builder.get()));
  if (!params) {
    return std::nullopt;
  }
  PkeyHandle key = key_from(params.get(), EVP_PKEY_KEYPAIR);
  if (!key) {
    return std::nullopt;
  }
  return P256Key(std::move(key));
}

std::string P256Key::public_point() const {
  std::string out(kPublicPointBytes, '\0');
  std::size_t size = 0;
  // A size other than 65 would mean that the point didn't come out uncompressed.
  if (EVP_PKEY_get_octet_string_param(key_.get(), OSSL_PKEY_PARAM_PUB_KEY, bytes(out), out.size(),
                                      &size) != 1 ||
      size != kPublicPointBytes) {
    throw std::runtime_error("reading a P-256 public key failed");
  }
  return out;
}

std::string P256Key::private_scalar() const {
  // Passing a null pointer makes OpenSSL allocate the number; the handle below then owns it and
  // wipes it when freeing.
  BIGNUM* read = nullptr;
  if (EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_PRIV_KEY, &read) != 1) {
    throw std::runtime_error("reading a P-256 private key failed");
  }
  const BignumHandle number(read);
  std::string out(kPrivateScalarBytes, '\0');
  // Pads on the left to 32 bytes: a scalar of 1 becomes 31 zero bytes and 01. Unpadded, it would
  // be too short for from_private to take back.
  if (BN_bn2binpad(number.get(), bytes(out), static_cast<int>(out.size())) < 0) {
    throw std::runtime_error("reading a P-256 private key failed");
  }
  return out;
}

std::optional<std::string> P256Key::shared_secret(std::string_view peer_point) const {
  const PkeyHandle peer = public_key(peer_point);
  const PkeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
  std::size_t size = 0;
  // The peer's point is checked by public_key before any derivation. Deriving into a null buffer
  // only reports the size needed; the second call writes the secret.
  if (!peer || !context || EVP_PKEY_derive_init(context.get()) != 1 ||
      EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(context.get(), nullptr, &size) != 1) {
    return std::nullopt;
  }
  std::string secret(size, '\0');
  if (EVP_PKEY_derive(context.get(), bytes(secret), &size) != 1) {
    return std::nullopt;
  }
  secret.resize(size);
  return secret;
}

std::string P256Key::sign(std::string_view message) const {
  const DigestContext digest(EVP_MD_CTX_new());
  std::size_t size = 0;
  // The signing call hashes the message itself, so callers pass the message and not its digest.
  // This first call only asks how large the signature can get.
  if (!digest ||
      EVP_DigestSignInit_ex(digest.get(), nullptr, "SHA256", nullptr, nullptr, key_.get(),
                            nullptr) != 1 ||
      EVP_DigestSign(digest.get(), nullptr, &size, bytes(message), message.size()) != 1) {
    throw std::runtime_error("signing with a P-256 key failed");
  }
  // DER signatures vary in length, so the buffer gets the largest size and the second call sets
  // size to what was written.
  std::string der(size, '\0');
  if (EVP_DigestSign(digest.get(), bytes(der), &size, bytes(message), message.size()) != 1) {
    throw std::runtime_error("signing with a P-256 key failed");
  }
  // OpenSSL writes the signature as DER; JWS wants r and s side by side.
  const unsigned char* read = bytes(std::string_view(der).substr(0, size));
  // Parsing moves the pointer it is given forward, so it gets a separate one while der keeps the
  // bytes.
  const SignatureHandle signature(d2i_ECDSA_SIG(nullptr, &read, static_cast<long>(size)));
  // r goes into bytes 0 to 31 and s into 32 to 63, each padded on the left, so a short number
  // doesn't shift the split.
  std::string raw(2 * kPrivateScalarBytes, '\0');
  if (!signature ||
      BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), bytes(raw), kPrivateScalarBytes) < 0 ||
      BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), bytes(raw) + kPrivateScalarBytes,
                   kPrivateScalarBytes) < 0) {
    throw std::runtime_error("signing with a P-256 key failed");
  }
  return raw;
}

// Runs the same import and curve check that shared_secret applies to a peer's point, then drops
// the key.
bool is_public_point(std::string_view point) {
  return public_key(point) != nullptr;
}

}  // namespace zavo::webpush
