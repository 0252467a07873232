#pragma once

#include <string_view>

#include "http/stand_in.h"

namespace zavo::areas::billing {

// Where this server answers as the payment service when no payment API address is set.
inline constexpr std::string_view kStandInPath = "/stripe-stand-in";
// The stand-in's own pages: paying for a checkout, and the billing portal.
inline constexpr std::string_view kPayPagePath = "/pay/";
// Both under /pay/, the one path of this server the desktop shell opens in the browser.
inline constexpr std::string_view kPortalPagePath = "/pay/portal/";

// The card number the stand-in's payment page takes; any other is declined.
inline constexpr std::string_view kTestCard = "4242424242424242";

// A stand-in for Stripe's API under kStandInPath (Checkout Sessions and Billing Portal sessions,
// signed in with the secret key in `settings`), with payment pages on this server. Paying with the
// test card sends a signed checkout.session.completed event to this server's webhook, as Stripe
// would, and then sends the browser to the session's success address. Sessions are kept in memory
// only, are used once and end after the settings' lifetime (30 minutes); nothing of a card is kept
// or logged. It opens no transaction, so this server's own handlers may call it while they wait.
// It runs while development sign-in is on and no payment API address is set.
http::StandIn payment_stand_in();

}  // namespace zavo::areas::billing
