/*
 * Builds the JSON that tells a client how it can sign in; the auth service's entry is present only
 * when one is configured.
 */
#include "areas/account/sign_in_config.h"

namespace zavo::areas::account {

nlohmann::json sign_in_configuration(const settings::ServerSettings& settings,
                                     std::string_view own_base_url) {
  nlohmann::json config = {{"self_signup", settings.self_signup},
                           {"development_sign_in", settings.development_sign_in}};
  if (settings.auth_service) {
    const auto& service = *settings.auth_service;
    std::string url = service.url;
    if (settings::runs_auth_stand_in(settings)) {
      // With an empty `stand_in_url`, clients are sent to this server's own base URL.
      url = service.stand_in_url.empty() ? std::string(own_base_url) : service.stand_in_url;
    }
    config["supabase"] = {{"url", url}, {"publishable_key", service.publishable_key}};
  }
  return config;
}

}  // namespace zavo::areas::account
