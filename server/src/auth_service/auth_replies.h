#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "auth_service/account_store.h"
#include "auth_service/factor_store.h"
#include "auth_service/session_store.h"
#include "http/call.h"
#include "http/reply.h"

namespace zavo::auth_service {

// A failure in the authentication service's own form: the console's library reads the HTTP status
// and `error_code`. What the handler wrote stays (counted tries, an ended session).
http::Reply auth_error(int status, std::string_view code, std::string_view message);

// 429 once a client or an account has had too many password tries.
http::Reply too_many_tries();
// 429 while every place for a password hash is taken (see HashPool).
http::Reply busy_hashing();

// The user object of the authentication service, with its factors.
nlohmann::json user_json(const Account& account, const std::vector<Factor>& factors);

// A new access token for the session and the next refresh token, with the user.
nlohmann::json session_reply(const http::Call& call, const Account& account, const Session& session,
                             store::TimePoint now);

}  // namespace zavo::auth_service
