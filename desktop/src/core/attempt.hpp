#pragma once

#include <atomic>
#include <cstdint>

namespace zavo::core {

// The Google sign-in attempt counter: every admitted sign-in takes the next number and stays
// alive only while the counter still holds it. Only the page's commands change it; every
// access is sequentially consistent.
inline std::atomic<std::uint64_t> ATTEMPT{0};

// Takes the next attempt number, which makes every older attempt give up.
[[nodiscard]] inline std::uint64_t take_attempt_number() {
  return ATTEMPT.fetch_add(1) + 1;
}

[[nodiscard]] inline bool attempt_is_current(std::uint64_t number) {
  return ATTEMPT.load() == number;
}

// Abandons the running sign-in, if any.
inline void cancel_google_sign_in() {
  ATTEMPT.fetch_add(1);
}

}  // namespace zavo::core
