#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "settings/server_settings.h"

namespace zavo::areas::account {

// The reply of GET /v1/auth/config; `own_base_url` names the stand-in when it runs.
nlohmann::json sign_in_configuration(const settings::ServerSettings& settings,
                                     std::string_view own_base_url);

}  // namespace zavo::areas::account
