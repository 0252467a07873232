/*
 * Wraps OpenSSL pointers in unique_ptr with the matching free function fixed at compile time, so
 * early returns and exceptions release them.
 */
#pragma once

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>

namespace zavo::webpush {

// OpenSSL objects that free themselves.
template <typename Object, void (*release)(Object*)>
struct Release {
  // unique_ptr calls this only for a pointer that isn't null.
  void operator()(Object* object) const { release(object); }
};
template <typename Object, void (*release)(Object*)>
using Handle = std::unique_ptr<Object, Release<Object, release>>;

using PkeyHandle = Handle<EVP_PKEY, EVP_PKEY_free>;
using PkeyContext = Handle<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using BignumHandle = Handle<BIGNUM, BN_clear_free>;

}  // namespace zavo::webpush
