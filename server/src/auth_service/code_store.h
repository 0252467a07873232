#pragma once

#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// The purposes of an e-mailed 6-digit code.
inline constexpr std::string_view kSignUpCode = "signup";
inline constexpr std::string_view kRecoveryCode = "recovery";

// A fresh code for `email`, replacing any earlier one of the same purpose. Only its hash is kept.
std::string issue_code(store::Connection& db, std::string_view email, std::string_view purpose,
                       store::TimePoint expires_at);

// True when `code` is the live code: it is then used up. A wrong code leaves the code in place;
// the caller counts the tries.
bool take_code(store::Connection& db, std::string_view email, std::string_view purpose,
               std::string_view code, store::TimePoint now);
void drop_code(store::Connection& db, std::string_view email, std::string_view purpose);

}  // namespace zavo::auth_service
