#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/server_settings.h"
#include "auth/access.h"
#include "auth/token.h"
#include "store/database.h"

namespace zavo::auth {

struct Refusal {
  int status;
  std::string message;
};

struct CallerHeaders {
  std::optional<std::string> authorization;
  std::optional<std::string> organization;
};

// Finds who is calling from the bearer token and the business header, and checks that they may
// make a call that needs `access`. 401 for a missing or bad sign-in, 403 for a business the user
// is not in or a role that falls short.
std::variant<Caller, Refusal> identify(store::Database& db, const TokenService& tokens,
                                       const app::ServerSettings& settings,
                                       const CallerHeaders& headers, Access access,
                                       store::TimePoint now);

}  // namespace zavo::auth
