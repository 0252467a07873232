/*
 * Derives yes-or-no answers from the settings alone: an empty service address means this server
 * plays that service itself, for payments only while development sign-in is on.
 */
#include "settings/server_settings.h"

namespace zavo::settings {

bool runs_auth_stand_in(const ServerSettings& settings) {
  return settings.auth_service && settings.auth_service->url.empty();
}

bool runs_payment_stand_in(const ServerSettings& settings) {
  return settings.payment.api_url.empty() && settings.development_sign_in;
}

bool takes_payments(const ServerSettings& settings) {
  return !settings.payment.secret_key.empty() &&
         (!settings.payment.api_url.empty() || runs_payment_stand_in(settings));
}

}  // namespace zavo::settings
