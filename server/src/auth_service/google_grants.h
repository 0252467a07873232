#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// One Google sign-in under way: from the consent page's first showing to the person's choice.
struct GoogleFlow {
  std::string id;
  std::string redirect_to;
  std::string code_challenge;
};
std::string start_google_flow(store::Connection& db, std::string_view redirect_to,
                              std::string_view code_challenge, store::TimePoint now);
std::optional<GoogleFlow> find_google_flow(store::Connection& db, std::string_view id,
                                           store::TimePoint now);
void end_google_flow(store::Connection& db, std::string_view id);

// The one-time code the browser brings back; it works once, with the PKCE verifier.
std::string grant_google_code(store::Connection& db, std::string_view account_id,
                              std::string_view code_challenge, store::TimePoint now);

enum class GrantProblem { unknown_code, wrong_verifier };
// The account the code was granted to. The code is used up by any attempt, right or wrong.
std::variant<std::string, GrantProblem> redeem_google_code(store::Connection& db,
                                                           std::string_view code,
                                                           std::string_view verifier,
                                                           store::TimePoint now);

}  // namespace zavo::auth_service
