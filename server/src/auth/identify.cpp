/*
 * Works out the caller in a fixed order: bearer token, assurance level, live session, known
 * person, then business membership and role. Each step returns a Refusal as soon as it fails, with
 * 401 while the sign-in itself is in doubt and 403 once the person is known. The directory and the
 * session check come in through the context, so the database is read only through them.
 */
#include "auth/identify.h"

namespace zavo::auth {
namespace {

constexpr std::string_view kSignInEnded = "Your sign-in has ended. Sign in again to carry on.";

// The header must be longer than the prefix, so "Bearer " with nothing after it counts as no
// token. The returned view points into the header's string, which must outlive it.
std::optional<std::string_view> bearer_token(const std::optional<std::string>& header) {
  constexpr std::string_view kPrefix = "Bearer ";
  if (!header || header->size() <= kPrefix.size() ||
      std::string_view(*header).substr(0, kPrefix.size()) != kPrefix) {
    return std::nullopt;
  }
  return std::string_view(*header).substr(kPrefix.size());
}

}  // namespace

std::variant<Caller, Refusal> identify(store::Connection& db, const IdentifyContext& context,
                                       const CallerHeaders& headers, Access access,
                                       store::TimePoint now) {
  const auto token = bearer_token(headers.authorization);
  if (!token) {
    return Refusal{401, "Sign in first."};
  }
  const auto verified = context.tokens.verify(*token, now);
  // Malformed, forged and expired tokens all get the same message.
  if (!std::holds_alternative<Claims>(verified)) {
    return Refusal{401, std::string(kSignInEnded)};
  }
  const auto& claims = std::get<Claims>(verified);
  // The authentication service's tokens count only after 2-step sign-in.
  if (claims.development ? !context.development_sign_in : claims.assurance_level != "aal2") {
    return Refusal{401,
                   claims.development ? std::string(kSignInEnded) : "Finish 2-step sign-in first."};
  }
  // The service's tokens end with their sign-in session (sign-out, a reused refresh token).
  if (!claims.development && (!context.session_check || !context.session_check(db, claims))) {
    return Refusal{401, std::string(kSignInEnded)};
  }

  Caller caller;
  caller.user_id = claims.subject;
  caller.email = claims.email;
  const auto person = claims.development ? context.members.person_by_id(db, claims.subject)
                                         : context.members.person_by_email(db, claims.email);
  if (person) {
    caller.user_id = person->user_id;
    caller.display_name = person->display_name;
  } else if (access != Access::signed_in) {
    // Only a signed_in call goes on for an unknown person, with the token's subject as user_id and
    // an empty display name; that lets a newcomer create a first business.
    return Refusal{401, "This account has no business in ZAVO ONE yet."};
  }
  if (access == Access::signed_in) {
    return caller;
  }

  // An empty header counts as absent, so the token's own business is used. Either source is only a
  // request: the membership lookup below decides.
  const std::optional<std::string> organization =
      headers.organization && !headers.organization->empty() ? headers.organization
                                                             : claims.organization_id;
  if (!organization) {
    return Refusal{403, "Choose a business first."};
  }
  const auto membership = context.members.membership(db, caller.user_id, *organization);
  if (!membership) {
    return Refusal{403, "You don't have access to that business."};
  }
  caller.organization_id = *organization;
  caller.role_name = membership->role;
  caller.organization_name = membership->organization_name;
  caller.role = parse_role(caller.role_name);
  if (!role_allows(caller.role, access)) {
    return Refusal{403, refusal_for(access)};
  }
  return caller;
}

}  // namespace zavo::auth
