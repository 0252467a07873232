#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zavo::app {

// The hosted authentication service (or its local stand-in) the console signs in with.
struct AuthServiceSettings {
  std::string url;
  std::string publishable_key;
};

// What this server offers; fixed for the life of the process.
struct ServerSettings {
  bool development_sign_in = true;
  bool self_signup = true;
  std::optional<AuthServiceSettings> auth_service;
  // Checkout and billing-portal addresses are made on these hosts; nothing is charged here.
  std::string checkout_host = "checkout.stripe.com";
  std::string billing_portal_host = "billing.stripe.com";
};

// The reply of GET /v1/auth/config.
nlohmann::json sign_in_configuration(const ServerSettings& settings);

}  // namespace zavo::app
