#include "settings/server_settings.h"

namespace zavo::settings {

bool runs_auth_stand_in(const ServerSettings& settings) {
  return settings.auth_service && settings.auth_service->url.empty();
}

}  // namespace zavo::settings
