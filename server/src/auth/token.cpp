/*
 * Makes and checks compact HS256 tokens of the form header.payload.signature, with each part in
 * base64url. `sign` writes the claims as JSON and signs the encoded text; `verify` works
 * backwards, checking shape, algorithm and signature before it believes anything in the payload.
 * Both use the same key, so tokens signed under another key come back as `bad_signature`.
 */
#include "auth/token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

#include "store/outside_json.h"

namespace zavo::auth {
namespace {

constexpr std::string_view kHeader = R"({"alg":"HS256","typ":"JWT"})";

// Returns the 32 raw digest bytes, not hex. They may include zero bytes, so the string is built
// with an explicit length.
std::string hmac_sha256(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data(), &length);
  return {reinterpret_cast<const char*>(digest.data()), length};
}

// Fractions of a second are dropped, so a token can expire up to a second before the time in its
// claims.
std::int64_t seconds_since_epoch(store::TimePoint at) {
  return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

std::string TokenService::sign(const Claims& claims) const {
  nlohmann::json body = {{"sub", claims.subject},
                         {"aal", claims.assurance_level},
                         {"exp", seconds_since_epoch(claims.expires_at)}};
  // Claims that are not set are left out rather than written empty; `verify` then leaves the
  // matching fields at their defaults.
  if (!claims.email.empty()) {
    body["email"] = claims.email;
  }
  if (claims.organization_id) {
    body["org"] = *claims.organization_id;
  }
  if (claims.development) {
    body["dev"] = true;
  }
  if (!claims.session_id.empty()) {
    body["session_id"] = claims.session_id;
    body["amr"] = claims.methods;
  }
  // The signature covers the encoded text, not the JSON, so `verify` can hash the characters it
  // received without having to rebuild identical JSON.
  const std::string signing_input = base64url_encode(kHeader) + "." + base64url_encode(body.dump());
  return signing_input + "." + base64url_encode(hmac_sha256(key_, signing_input));
}

std::variant<Claims, TokenProblem> TokenService::verify(std::string_view token,
                                                        store::TimePoint now) const {
  const auto first_dot = token.find('.');
  // Exactly two dots are required. In "a.b.c" they are at 1 and 3; "a.b" has no second dot and
  // "a.b.c.d" has a third, so both are malformed.
  const auto second_dot = token.find('.', first_dot == token.npos ? 0 : first_dot + 1);
  if (first_dot == token.npos || second_dot == token.npos ||
      token.find('.', second_dot + 1) != token.npos) {
    return TokenProblem::malformed;
  }
  const auto header = base64url_decode(token.substr(0, first_dot));
  const auto payload = base64url_decode(token.substr(first_dot + 1, second_dot - first_dot - 1));
  const auto signature = base64url_decode(token.substr(second_dot + 1));
  if (!header || !payload || !signature) {
    return TokenProblem::malformed;
  }
  // Only HS256 is accepted: a token that names another algorithm (or "none") is refused
  // before its signature is looked at.
  const auto header_json = store::parse_outside_json(*header);
  if (!header_json.is_object() || !header_json.contains("alg") || header_json["alg"] != "HS256") {
    return TokenProblem::malformed;
  }
  const std::string expected = hmac_sha256(key_, token.substr(0, second_dot));
  // The sizes must match first, because `CRYPTO_memcmp` reads `expected.size()` bytes from both
  // sides. It takes the same time wherever the bytes differ, so timing does not reveal how much of
  // a guess was right.
  if (signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return TokenProblem::bad_signature;
  }
  const auto body = store::parse_outside_json(*payload);
  if (!body.is_object() || !body.contains("sub") || !body["sub"].is_string() ||
      !body.contains("exp") || !body["exp"].is_number_integer()) {
    return TokenProblem::malformed;
  }
  Claims claims;
  claims.subject = body["sub"].get<std::string>();
  claims.expires_at = store::TimePoint(std::chrono::seconds(body["exp"].get<std::int64_t>()));
  // The end time itself is already too late: with `exp` 1000, a call at 1000 is refused and one at
  // 999 passes.
  if (claims.expires_at <= now) {
    return TokenProblem::expired;
  }
  // From here on claims are optional: one that is absent or of the wrong type is skipped, not an
  // error.
  if (body.contains("email") && body["email"].is_string()) {
    claims.email = body["email"].get<std::string>();
  }
  if (body.contains("aal") && body["aal"].is_string()) {
    claims.assurance_level = body["aal"].get<std::string>();
  }
  if (body.contains("org") && body["org"].is_string()) {
    claims.organization_id = body["org"].get<std::string>();
  }
  // Only the JSON value true counts; 1 or "true" leaves this an ordinary token.
  claims.development = body.contains("dev") && body["dev"] == true;
  if (body.contains("session_id") && body["session_id"].is_string()) {
    claims.session_id = body["session_id"].get<std::string>();
  }
  return claims;
}

}  // namespace zavo::auth
