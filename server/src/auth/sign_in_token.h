#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "auth/token.h"
#include "store/clock.h"

namespace zavo::auth {

// Why the sign-in a request carries does not count, as far as its token alone tells.
enum class SignInProblem { missing, ended, second_step_unfinished };

// The plain sentence the caller reads for `problem`; valid while the program runs.
std::string_view sentence_for(SignInProblem problem);

// The token of an "Authorization: Bearer <token>" field. The scheme's name has no case.
std::optional<std::string_view> bearer_token(std::optional<std::string_view> authorization);

// The claims of the caller's bearer token when it is a sign-in this server takes: well signed and
// unexpired, and either a development token while development sign-in is offered or a finished
// 2-step sign-in of the authentication service. Needs no database, so it can run before a
// request's body is read; whether the sign-in session still runs is checked apart.
std::variant<Claims, SignInProblem> read_sign_in(const TokenService& tokens,
                                                 bool development_sign_in,
                                                 std::optional<std::string_view> authorization,
                                                 store::TimePoint now);

}  // namespace zavo::auth
