#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/browser_opener.hpp"
#include "core/failure.hpp"

namespace zavo::core {

inline constexpr std::string_view PAYMENT_NOT_ALLOWED = "That payment address is not allowed.";

// The payment provider's checkout host and billing-portal host (a build setting), and the origin
// of a local server whose checkout stand-in may open too (empty when none may).
struct PaymentHosts {
  std::string checkout;
  std::string billing_portal;
  std::string stand_in_origin;
};

// True when the address is "https://" + one of the hosts exactly + "/" + at least one more
// character, or the stand-in origin (when set) + "/pay/" + at least one more character; and holds
// no Unicode white space, double quote, "<" or ">". The host ends where a browser ends it (at the
// first "/", "\", "?" or "#"), and only "/" may end it. Byte-wise and case-sensitive; an address
// that is not valid UTF-8 is refused.
[[nodiscard]] bool payment_allowed(std::string_view url, const PaymentHosts& hosts);

// Opens an allowed payment address in the system browser.
[[nodiscard]] std::optional<Failure> open_payment(std::string_view url, const PaymentHosts& hosts,
                                                  Opener& opener);

}  // namespace zavo::core
