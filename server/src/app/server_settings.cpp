/*
 * Builds the sign-in configuration that browsers read. A configured authentication service with an
 * empty address means this server stands in for it, so the address given out is then the server's
 * own.
 */
#include "app/server_settings.h"

namespace zavo::app {

bool runs_auth_stand_in(const ServerSettings& settings) {
  return settings.auth_service && settings.auth_service->url.empty();
}

nlohmann::json sign_in_configuration(const ServerSettings& settings,
                                     std::string_view own_base_url) {
  nlohmann::json config = {{"self_signup", settings.self_signup},
                           {"development_sign_in", settings.development_sign_in}};
  // With no authentication service the reply leaves "supabase" out altogether.
  if (settings.auth_service) {
    config["supabase"] = {{"url", runs_auth_stand_in(settings) ? std::string(own_base_url)
                                                               : settings.auth_service->url},
                          {"publishable_key", settings.auth_service->publishable_key}};
  }
  return config;
}

}  // namespace zavo::app
