// The application context: an immutable value built once at start, on a thread of its
// own, and owned by the application afterwards.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/identity.hpp"
#include "assets/asset_table.hpp"
#include "assets/page_policy.hpp"
#include "core/payment.hpp"

namespace zavo::app {

struct AppContext {
  Identity identity;
  WindowConfig window;
  assets::CspSettings csp_settings;
  std::vector<assets::Directive> csp;  // the ten base directives
  const assets::AssetTable* assets = nullptr;
  std::span<const assets::InjectedScript> injected_scripts;
  std::span<const std::string_view> global_script_hashes;
  std::string_view window_icon_png;
  bool dev_server = false;
  std::string app_origin;            // "appshell://localhost", or the development server's origin
  std::string start_url;             // the main window's first page
  std::string auth_domain;           // AUTH_DOMAIN
  core::PaymentHosts payment_hosts;  // PAYMENT_HOSTS and PAYMENT_STAND_IN_ORIGIN
  // Access rules: the front end calls no built-in operations, so the shell offers
  // none; the three commands are not restricted by them.
};

// Builds the context from the generated tables and the build settings.
AppContext build_context();

}  // namespace zavo::app
