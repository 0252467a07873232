#include "app/server_settings.h"

namespace zavo::app {

nlohmann::json sign_in_configuration(const ServerSettings& settings) {
  nlohmann::json config = {{"self_signup", settings.self_signup},
                           {"development_sign_in", settings.development_sign_in}};
  if (settings.auth_service) {
    config["supabase"] = {{"url", settings.auth_service->url},
                          {"publishable_key", settings.auth_service->publishable_key}};
  }
  return config;
}

}  // namespace zavo::app
