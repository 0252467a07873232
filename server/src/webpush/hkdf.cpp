/*
 * Derives key bytes with OpenSSL's HKDF, passing digest, key, salt and info as a parameter list.
 */
#include "webpush/hkdf.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>

#include <stdexcept>

#include "webpush/openssl_handles.h"

namespace zavo::webpush {
namespace {

using Kdf = Handle<EVP_KDF, EVP_KDF_free>;
using KdfContext = Handle<EVP_KDF_CTX, EVP_KDF_CTX_free>;

OSSL_PARAM octets(const char* name, std::string_view value) {
  // The parameter type takes a non-const pointer, but the derivation only reads these inputs.
  // Nothing is copied, so the viewed bytes must outlive the parameter.
  return OSSL_PARAM_construct_octet_string(name, const_cast<char*>(value.data()), value.size());
}

}  // namespace

std::string hkdf_sha256(std::string_view salt, std::string_view input_key, std::string_view info,
                        std::size_t length) {
  const Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
  // A failed fetch leaves the context null too, so the one check below covers both.
  const KdfContext context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>("SHA256"), 0),
      octets(OSSL_KDF_PARAM_KEY, input_key), octets(OSSL_KDF_PARAM_SALT, salt),
      octets(OSSL_KDF_PARAM_INFO, info), OSSL_PARAM_construct_end()};
  // The buffer's size is what tells HKDF how many bytes to derive.
  std::string out(length, '\0');
  if (!context || EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char*>(out.data()),
                                 out.size(), params) != 1) {
    throw std::runtime_error("deriving a key with HKDF failed");
  }
  return out;
}

}  // namespace zavo::webpush
