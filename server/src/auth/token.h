#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "store/base64url.h"
#include "store/clock.h"

namespace zavo::auth {

// The claims this server reads. Development tokens carry the business (`org`); tokens of the
// authentication service carry an assurance level (`aal`) instead.
struct Claims {
  std::string subject;
  std::string email;
  std::string assurance_level;
  std::optional<std::string> organization_id;
  bool development = false;
  store::TimePoint expires_at;
  // Tokens of the authentication service: their sign-in session and how it was proven (`amr`).
  std::string session_id;
  nlohmann::json methods = nlohmann::json::array();
};

enum class TokenProblem { malformed, bad_signature, expired };

// Signs and checks HS256 JSON Web Tokens with the server's key.
class TokenService {
 public:
  explicit TokenService(std::string key) : key_(std::move(key)) {}

  std::string sign(const Claims& claims) const;
  std::variant<Claims, TokenProblem> verify(std::string_view token, store::TimePoint now) const;

 private:
  std::string key_;
};

// The encoding lives with the store, which seals secrets with it too.
using store::base64url_decode;
using store::base64url_encode;

}  // namespace zavo::auth
