#include "auth/identify.h"
#include "auth_service/auth_service.h"

namespace zavo::auth {
namespace {

constexpr std::string_view kSignInEnded = "Your sign-in has ended. Sign in again to carry on.";

std::optional<std::string_view> bearer_token(const std::optional<std::string>& header) {
  constexpr std::string_view kPrefix = "Bearer ";
  if (!header || header->size() <= kPrefix.size() ||
      std::string_view(*header).substr(0, kPrefix.size()) != kPrefix) {
    return std::nullopt;
  }
  return std::string_view(*header).substr(kPrefix.size());
}

}  // namespace

std::variant<Caller, Refusal> identify(store::Database& db, const TokenService& tokens,
                                       const app::ServerSettings& settings,
                                       const CallerHeaders& headers, Access access,
                                       store::TimePoint now) {
  const auto token = bearer_token(headers.authorization);
  if (!token) {
    return Refusal{401, "Sign in first."};
  }
  const auto verified = tokens.verify(*token, now);
  if (!std::holds_alternative<Claims>(verified)) {
    return Refusal{401, std::string(kSignInEnded)};
  }
  const auto& claims = std::get<Claims>(verified);
  // Development tokens stand in for a finished sign-in only while this server offers them;
  // the authentication service's tokens count only after 2-step sign-in.
  if (claims.development ? !settings.development_sign_in : claims.assurance_level != "aal2") {
    return Refusal{401,
                   claims.development ? std::string(kSignInEnded) : "Finish 2-step sign-in first."};
  }

  // The stand-in's tokens end with their sign-in session (sign-out, a reused refresh token).
  if (!claims.development &&
      (!app::runs_auth_stand_in(settings) || !auth_service::session_still_signed_in(db, claims))) {
    return Refusal{401, std::string(kSignInEnded)};
  }

  Caller caller;
  caller.user_id = claims.subject;
  caller.email = claims.email;
  {
    // The authentication service knows people by e-mail, the API by its own ids.
    auto user = db.prepare(claims.development
                               ? "SELECT id, display_name FROM users WHERE id = ?"
                               : "SELECT id, display_name FROM users WHERE trim(email) <> '' AND "
                                 "lower(trim(email)) = lower(trim(?)) ORDER BY id LIMIT 1");
    user.bind_all(claims.development ? claims.subject : claims.email);
    if (user.step()) {
      caller.user_id = user.text(0);
      caller.display_name = user.text(1);
    } else if (access != Access::signed_in) {
      return Refusal{401, "This account has no business in ZAVO ONE yet."};
    }
  }
  if (access == Access::signed_in) {
    return caller;
  }

  const std::optional<std::string> organization =
      headers.organization && !headers.organization->empty() ? headers.organization
                                                             : claims.organization_id;
  if (!organization) {
    return Refusal{403, "Choose a business first."};
  }
  auto membership = db.prepare(
      "SELECT m.role, o.name FROM memberships m JOIN organizations o ON o.id = m.organization_id "
      "WHERE m.user_id = ? AND m.organization_id = ?");
  membership.bind_all(caller.user_id, *organization);
  if (!membership.step()) {
    return Refusal{403, "You don't have access to that business."};
  }
  caller.organization_id = *organization;
  caller.role_name = membership.text(0);
  caller.organization_name = membership.text(1);
  caller.role = parse_role(caller.role_name);
  if (!role_allows(caller.role, access)) {
    return Refusal{403, refusal_for(access)};
  }
  return caller;
}

}  // namespace zavo::auth
