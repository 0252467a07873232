#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace zavo::areas::billing {

struct CheckoutSession {
  std::string id;
  // The payment page the business's admin is sent to.
  std::string url;
};

struct PortalSession {
  std::string url;
};

// Why the payment service gave no answer to use. None carries the service's own words: its
// replies are not shown to people and never reach the log.
enum class PaymentProblem {
  refused,      // the secret key was not accepted
  unreachable,  // no answer in time
  unexpected,   // an answer this client cannot read, or a refusal of the request itself
};

template <typename T>
using PaymentResult = std::variant<T, PaymentProblem>;

struct CheckoutRequest {
  std::string price_id;
  // The plan id, kept with the session so its completion names the plan.
  std::string plan;
  std::string organization_id;
  std::string success_url;
  std::string cancel_url;
};

// Stripe's API for one account, signed in with its secret key as a bearer token. Each call waits
// at most about ten seconds; the key never leaves this object except in the Authorization header.
class StripeClient {
 public:
  // `base_url` is the API's address without the version, e.g. "https://api.stripe.com".
  StripeClient(std::string base_url, std::string secret_key);
  StripeClient(const StripeClient&) = delete;
  StripeClient& operator=(const StripeClient&) = delete;
  ~StripeClient();

  // A subscription Checkout Session for one plan, tied to the business by client_reference_id.
  PaymentResult<CheckoutSession> create_checkout_session(const CheckoutRequest& request) const;
  // A Billing Portal session for the business's customer record.
  PaymentResult<PortalSession> create_portal_session(std::string_view customer_id,
                                                     std::string_view return_url) const;

 private:
  std::string base_url_;
  std::string secret_key_;
};

}  // namespace zavo::areas::billing
