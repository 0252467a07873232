#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace zavo::settings {

// The payment service that takes a business's plan payments (Stripe's API, or this server's own
// stand-in for it). Its keys are never logged, returned, audited or stored in the database.
struct PaymentSettings {
  // The API's base address, e.g. "https://api.stripe.com". Empty: this server's own stand-in,
  // offered only while development sign-in is on.
  std::string api_url;
  // From ZAVO_STRIPE_KEY; with the stand-in and none given, made once in the data folder.
  std::string secret_key;
  // Signs the events the service sends to the webhook; from ZAVO_STRIPE_WEBHOOK_SECRET, or made
  // once in the data folder for the stand-in.
  std::string webhook_secret;
  // The service's price for each plan id on offer.
  std::map<std::string, std::string, std::less<>> price_ids = {
      {"starter", "price_starter"}, {"growth", "price_growth"}, {"team", "price_team"}};
  // How long a payment page of this server's own stand-in stays open; tests shorten it.
  std::chrono::seconds stand_in_session_lifetime{std::chrono::minutes(30)};
  // How many requests may wait on the service at once. Filled at start to one fewer than the
  // server's workers, so a worker is always free to answer this server's own stand-in.
  std::size_t calls_at_once = 0;
};

}  // namespace zavo::settings
