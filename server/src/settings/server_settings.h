#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/core_settings.h"
#include "settings/dns_settings.h"
#include "settings/font_folder.h"
#include "settings/job_settings.h"
#include "settings/payment_settings.h"
#include "settings/phone_settings.h"
#include "settings/push_settings.h"
#include "settings/stand_in_settings.h"
#include "settings/website_settings.h"

namespace zavo::settings {

// The hosted authentication service (or its local stand-in) the console signs in with.
struct AuthServiceSettings {
  // Empty: this server's own stand-in under /auth/v1/, named by the address the browser used.
  std::string url;
  std::string publishable_key;
  // With the stand-in: the address browsers reach it at when that is not this server's own, for
  // example a TLS front on a name of the service's domain. Empty: this server's own address.
  std::string stand_in_url;
};

// What this server offers; fixed for the life of the process.
struct ServerSettings {
  bool development_sign_in = true;
  // The web origins the console is served from; the desktop shell's own origins are the
  // console's besides these. Only the console may call the API from a browser, and browsers are
  // sent back only to it. By default the ports `make run` and the development server use.
  std::vector<std::string> console_origins = {"http://127.0.0.1:4173", "http://localhost:4173",
                                              "http://127.0.0.1:5173", "http://localhost:5173"};
  bool self_signup = true;
  std::optional<AuthServiceSettings> auth_service;
  StandInSettings auth_stand_in;
  // Seals secrets kept in the database (the stand-in's authenticator-app keys, phone accounts'
  // tokens). Filled at start from the data folder when not given; empty when no key can be had,
  // and then no such secret is taken.
  std::string sealing_key;
  // The @fontsource packages the web-font service reads its files from at start.
  std::filesystem::path font_dir = bundled_font_folder();
  WebsiteSettings website;
  PhoneSettings phone;
  PaymentSettings payment;
  DnsSettings dns;
  CoreSettings core;
  PushSettings push;
  JobSettings jobs;
};

// Whether this server itself answers as the authentication service.
bool runs_auth_stand_in(const ServerSettings& settings);
// Whether this server itself answers as the payment service.
bool runs_payment_stand_in(const ServerSettings& settings);
// Whether plans can be paid for online: a payment service and its key.
bool takes_payments(const ServerSettings& settings);

}  // namespace zavo::settings
