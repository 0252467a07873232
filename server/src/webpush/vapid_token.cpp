/*
 * Joins the encoded header and claims with a dot, signs exactly that text, and appends the
 * signature and public key.
 */
#include "webpush/vapid_token.h"

#include <nlohmann/json.hpp>

#include "store/base64url.h"

namespace zavo::webpush {

std::string vapid_authorization(const P256Key& key, std::string_view audience,
                                std::string_view contact, store::TimePoint now) {
  using store::base64url_encode;
  // JWT expiry is in whole seconds since the epoch: a `now` of 1,000,000 gives 1,043,200, twelve
  // hours on.
  const auto expires =
      std::chrono::duration_cast<std::chrono::seconds>((now + kTokenLifetime).time_since_epoch());
  const nlohmann::json claims = {{"aud", audience}, {"exp", expires.count()}, {"sub", contact}};
  const std::string signing_input =
      base64url_encode(R"({"typ":"JWT","alg":"ES256"})") + "." + base64url_encode(claims.dump());
  return "vapid t=" + signing_input + "." + base64url_encode(key.sign(signing_input)) +
         ", k=" + base64url_encode(key.public_point());
}

}  // namespace zavo::webpush
