/*
 * Reads the Authorization field and decides, from the token alone, whether it counts as a sign-in.
 * `read_sign_in` takes the token out, has `TokenService` verify it, then applies the rule for its
 * kind: development or 2-step.
 */
#include "auth/sign_in_token.h"

#include <algorithm>
#include <cctype>

namespace zavo::auth {
namespace {

bool is_bearer_scheme(std::string_view scheme) {
  constexpr std::string_view kBearer = "bearer";
  // The four-iterator form also compares lengths, so "bear" does not match. The cast matters
  // because `tolower` is undefined for negative char values.
  return std::equal(
      scheme.begin(), scheme.end(), kBearer.begin(), kBearer.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::string_view sentence_for(SignInProblem problem) {
  switch (problem) {
    case SignInProblem::missing:
      return "Sign in first.";
    case SignInProblem::second_step_unfinished:
      return "Finish 2-step sign-in first.";
    case SignInProblem::ended:
      break;
  }
  return "Your sign-in has ended. Sign in again to carry on.";
}

// The result points into the caller's text, which must outlive it. "Bearer abc" gives "abc";
// "Bearer" alone and "Bearer " give nothing.
std::optional<std::string_view> bearer_token(std::optional<std::string_view> authorization) {
  if (!authorization) {
    return std::nullopt;
  }
  const auto space = authorization->find(' ');
  if (space == std::string_view::npos || !is_bearer_scheme(authorization->substr(0, space))) {
    return std::nullopt;
  }
  const auto token = authorization->substr(space + 1);
  if (token.empty()) {
    return std::nullopt;
  }
  return token;
}

std::variant<Claims, SignInProblem> read_sign_in(const TokenService& tokens,
                                                 bool development_sign_in,
                                                 std::optional<std::string_view> authorization,
                                                 store::TimePoint now) {
  const auto token = bearer_token(authorization);
  if (!token) {
    return SignInProblem::missing;
  }
  auto verified = tokens.verify(*token, now);
  auto* claims = std::get_if<Claims>(&verified);
  if (!claims) {
    // Malformed, wrongly signed and expired tokens all get the same answer, so the caller does not
    // learn which it was.
    return SignInProblem::ended;
  }
  // The authentication service's tokens count only after 2-step sign-in.
  if (claims->development ? !development_sign_in : claims->assurance_level != "aal2") {
    return claims->development ? SignInProblem::ended : SignInProblem::second_step_unfinished;
  }
  return std::move(*claims);
}

}  // namespace zavo::auth
