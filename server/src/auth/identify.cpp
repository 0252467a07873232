/*
 * Turns a request's bearer token and business header into a filled `Caller`, or a `Refusal` with
 * the status and sentence to send. Checks run from token to sign-in session to person to
 * membership to role, and the first that fails ends the call, so the 401s come before the 403s.
 * The role is read from the membership record, not from the token.
 */
#include "auth/identify.h"

#include "auth/sign_in_token.h"

namespace zavo::auth {

std::variant<Caller, Refusal> identify(store::Connection& db, const IdentifyContext& context,
                                       const CallerHeaders& headers, Access access,
                                       store::TimePoint now) {
  const auto sign_in =
      read_sign_in(context.tokens, context.development_sign_in, headers.authorization, now);
  if (const auto* problem = std::get_if<SignInProblem>(&sign_in)) {
    return Refusal{401, std::string(sentence_for(*problem))};
  }
  const auto& claims = std::get<Claims>(sign_in);
  // The service's tokens end with their sign-in session (sign-out, a reused refresh token).
  if (!claims.development && (!context.session_check || !context.session_check(db, claims))) {
    return Refusal{401, std::string(sentence_for(SignInProblem::ended))};
  }

  Caller caller;
  // Provisional: a person the API knows gets the API's own id below, and the membership lookup
  // relies on that id.
  caller.user_id = claims.subject;
  caller.email = claims.email;
  const auto person = claims.development ? context.members.person_by_id(db, claims.subject)
                                         : context.members.person_by_email(db, claims.email);
  if (person) {
    caller.user_id = person->user_id;
    caller.display_name = person->display_name;
  } else if (access != Access::signed_in) {
    // Only a `signed_in` call goes on without a known person; its caller keeps the token's subject
    // and an empty display name.
    return Refusal{401, "This account has no business in ZAVO ONE yet."};
  }
  if (access == Access::signed_in) {
    return caller;
  }

  // The header wins over the token's business, and an empty header counts as absent.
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
    // The caller is complete by now, so the refusal can say who asked.
    return Refusal{403, refusal_for(access), caller};
  }
  return caller;
}

}  // namespace zavo::auth
