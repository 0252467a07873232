#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "store/clock.h"

namespace zavo::areas::billing {

// How far an event's signing time may be from now before it is refused, so a captured event
// cannot be sent again later.
inline constexpr std::chrono::seconds kSignatureTolerance{300};

enum class SignatureCheck {
  valid,
  unreadable,  // no "t=" with a whole number, or no "v1=" at all
  mismatch,    // no v1 signature matches the payload
  stale,       // signed too long ago (or too far ahead)
};

// Checks a Stripe-Signature header ("t=<unix seconds>,v1=<hex>[,v1=...]"): HMAC-SHA256 over
// "<t>.<payload>" with the webhook secret, compared in constant time; any one v1 may match. An
// empty secret matches nothing.
SignatureCheck check_signature(std::string_view header, std::string_view payload,
                               std::string_view secret, store::TimePoint now);

// The header the payment service sends with `payload`, signed at `at`.
std::string signature_header(std::string_view payload, std::string_view secret,
                             store::TimePoint at);

}  // namespace zavo::areas::billing
