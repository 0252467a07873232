#pragma once

#include <variant>

#include "auth_service/account_store.h"
#include "auth_service/session_store.h"
#include "http/call.h"
#include "http/reply.h"

namespace zavo::auth_service {

// Who is calling the authentication service with a user's access token: any assurance level,
// but only while its session is still signed in.
struct SignedIn {
  Account account;
  Session session;
};

std::variant<SignedIn, http::Reply> signed_in_caller(const http::Call& call, store::TimePoint now);

}  // namespace zavo::auth_service
