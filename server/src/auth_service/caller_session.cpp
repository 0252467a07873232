/*
 * Resolves an access token to its account and active session for the authentication service's own
 * calls, or gives the error reply to send back. The records are read afresh each time, so ending a
 * session stops its unexpired tokens.
 */
#include "auth_service/caller_session.h"

#include "auth/sign_in_token.h"
#include "auth_service/auth_replies.h"

namespace zavo::auth_service {

std::variant<SignedIn, http::Reply> signed_in_caller(const http::Call& call, store::TimePoint now) {
  const auto header = call.request.header("Authorization");
  const auto token = auth::bearer_token(header);
  if (!token) {
    return auth_error(401, "no_authorization", "This call needs a signed-in user.");
  }
  const auto verified = call.app.tokens.verify(*token, now);
  const auto* claims = std::get_if<auth::Claims>(&verified);
  // Development tokens have no session here, so they are refused even when well signed.
  if (claims == nullptr || claims->development || claims->session_id.empty()) {
    return auth_error(403, "bad_jwt", "The sign-in token is not valid or has expired.");
  }
  auto session = find_active_session(call.db(), claims->session_id);
  auto account = session ? find_account(call.db(), session->account_id) : std::nullopt;
  // All three must agree: active session, existing account and token subject.
  if (!session || !account || account->id != claims->subject) {
    return auth_error(403, "session_not_found", "This sign-in has ended.");
  }
  return SignedIn{std::move(*account), std::move(*session)};
}

}  // namespace zavo::auth_service
