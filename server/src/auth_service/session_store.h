#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// One sign-in of one account, from the first proof to sign-out. Its assurance level rises from
// "aal1" to "aal2" with a verified authenticator-app code.
struct Session {
  std::string id;
  std::string account_id;
  std::string aal;
  // The `amr` claim: [{"method": "password", "timestamp": 1700000000}, ...].
  nlohmann::json methods;
};

Session start_session(store::Connection& db, std::string_view account_id, std::string_view method,
                      store::TimePoint now);
std::optional<Session> find_active_session(store::Connection& db, std::string_view session_id);
void raise_to_aal2(store::Connection& db, std::string_view session_id, store::TimePoint now);

enum class SignOutScope { this_session, all_sessions, other_sessions };
void end_sessions(store::Connection& db, const Session& session, SignOutScope scope,
                  store::TimePoint now);

// Refresh tokens are stored only as hashes and work once: each use hands out the next.
std::string new_refresh_token(store::Connection& db, std::string_view session_id,
                              store::TimePoint now);

enum class RefreshOutcome { unknown, reused, session_ended };
// The session whose refresh token this is, after marking the token used. A token used before
// ends its session: someone else may hold a copy.
std::variant<Session, RefreshOutcome> use_refresh_token(store::Connection& db,
                                                        std::string_view token,
                                                        store::TimePoint now);

// A lower-case hex SHA-256, for storing one-time secrets without keeping them.
std::string sha256_hex(std::string_view text);

}  // namespace zavo::auth_service
