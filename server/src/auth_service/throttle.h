#pragma once

#include <chrono>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// Counts events (wrong codes, password tries, e-mails sent) per key in a fixed window, so that
// guessing is answered 429 after a few tries.
struct Limit {
  int most;
  std::chrono::seconds window;
};

// Password tries of one account from one client: a stranger's failures elsewhere never hold the
// owner up.
inline constexpr Limit kWrongPasswords{5, std::chrono::minutes(15)};
// Wrong password tries and sign-ups of one client, whatever the address: each costs a password
// hash, and spraying many addresses is slowed here. A right password is taken back, so an office
// whose staff share one address is never held up by signing in.
inline constexpr Limit kClientPasswordTries{30, std::chrono::minutes(15)};
inline constexpr Limit kWrongCodes{5, std::chrono::minutes(10)};
inline constexpr Limit kWrongAppCodes{5, std::chrono::minutes(5)};
inline constexpr Limit kEmailsSent{1, std::chrono::seconds(60)};

// True once `key` has had `limit.most` events in its current window.
bool limit_reached(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now);
// Counts one event, and drops a few rows whose window has passed, so the table holds only recent
// keys however many are guessed.
void count_event(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now);
// Takes back one event of the key's current window: a try that turned out right.
void uncount_event(store::Connection& db, std::string_view key, store::TimePoint now);
void forget_events(store::Connection& db, std::string_view key);

}  // namespace zavo::auth_service
