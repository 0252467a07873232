#pragma once

#include <chrono>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// Counts events (wrong codes, failed sign-ins, e-mails sent) per key in a fixed window, so that
// guessing is answered 429 after a few tries.
struct Limit {
  int most;
  std::chrono::seconds window;
};

inline constexpr Limit kWrongPasswords{5, std::chrono::minutes(15)};
inline constexpr Limit kWrongCodes{5, std::chrono::minutes(10)};
inline constexpr Limit kWrongAppCodes{5, std::chrono::minutes(5)};
inline constexpr Limit kEmailsSent{1, std::chrono::seconds(60)};

// True once `key` has had `limit.most` events in its current window.
bool limit_reached(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now);
void count_event(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now);
void forget_events(store::Connection& db, std::string_view key);

}  // namespace zavo::auth_service
