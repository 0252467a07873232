/*
 * Wraps a handler so that the request's publishable key is checked first and the handler runs only
 * on a match. The two overloads do the same for plain and staged calls.
 */
#include "auth_service/api_key.h"

#include <openssl/crypto.h>

#include "auth_service/auth_replies.h"

namespace zavo::auth_service {
namespace {

// An empty result means the call may go on. settings.auth_service is dereferenced unchecked, so it
// must be set wherever a wrapped route is served.
std::optional<http::Reply> key_refusal(const net::Request& request,
                                       const settings::ServerSettings& settings) {
  const auto given = request.header("apikey");
  if (!given || given->empty()) {
    return auth_error(401, "no_api_key", "No API key found in the request.");
  }
  const std::string& expected = settings.auth_service->publishable_key;
  // CRYPTO_memcmp needs equal lengths, so size is compared first.
  if (given->size() != expected.size() ||
      CRYPTO_memcmp(given->data(), expected.data(), expected.size()) != 0) {
    return auth_error(401, "invalid_api_key", "The API key is not valid.");
  }
  return std::nullopt;
}

}  // namespace

http::Handler with_api_key(http::Handler handler) {
  return [handler = std::move(handler)](http::Call& call) {
    if (auto refusal = key_refusal(call.request, call.app.settings)) {
      return *refusal;
    }
    return handler(call);
  };
}

http::StagedHandler with_api_key(http::StagedHandler handler) {
  return [handler = std::move(handler)](http::StagedCall& call) {
    if (auto refusal = key_refusal(call.request, call.app.settings)) {
      return *refusal;
    }
    return handler(call);
  };
}

}  // namespace zavo::auth_service
