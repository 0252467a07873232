#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "auth/access.h"
#include "auth/token.h"
#include "store/database.h"

namespace zavo::auth {

struct Refusal {
  int status;
  std::string message;
  // A member of the business whose role falls short: who asked, for the business's log.
  std::optional<Caller> member = std::nullopt;
};

struct CallerHeaders {
  std::optional<std::string> authorization;
  std::optional<std::string> organization;
};

// The people the API knows and their memberships, as the account records keep them.
struct MemberDirectory {
  struct Person {
    std::string user_id;
    std::string display_name;
  };
  struct Membership {
    std::string role;
    std::string organization_name;
  };
  std::function<std::optional<Person>(store::Connection&, std::string_view user_id)> person_by_id;
  // The authentication service knows people by e-mail, the API by its own ids.
  std::function<std::optional<Person>(store::Connection&, std::string_view email)> person_by_email;
  std::function<std::optional<Membership>(store::Connection&, std::string_view user_id,
                                          std::string_view organization_id)>
      membership;
};

// Whether the sign-in session behind an authentication-service token is still signed in (not
// signed out, no reused refresh token). Empty: this server takes no such tokens.
using SessionCheck = std::function<bool(store::Connection&, const Claims&)>;

struct IdentifyContext {
  const TokenService& tokens;
  const MemberDirectory& members;
  const SessionCheck& session_check;
  // Development tokens stand in for a finished sign-in only while this server offers them.
  bool development_sign_in;
};

// Finds who is calling from the bearer token and the business header, and checks that they may
// make a call that needs `access`. 401 for a missing or bad sign-in, 403 for a business the user
// is not in or a role that falls short.
std::variant<Caller, Refusal> identify(store::Connection& db, const IdentifyContext& context,
                                       const CallerHeaders& headers, Access access,
                                       store::TimePoint now);

}  // namespace zavo::auth
