#pragma once

#include <functional>
#include <string_view>

#include "http/router.h"
#include "settings/server_settings.h"

namespace zavo::http {

// A stand-in this server runs for an outside service: it speaks that service's protocol, so the
// server works offline and the tests drive the real client against it. Each is registered the
// same way, from one list, and named as the README's table of outside services names it.
struct StandIn {
  std::string_view service;  // e.g. "Payments"
  // Adds the stand-in's routes; one that runs only with some settings checks them itself.
  std::function<void(Router& router, const settings::ServerSettings& settings)> register_routes;
};

}  // namespace zavo::http
