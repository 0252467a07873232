#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/server_settings.h"
#include "auth/access.h"
#include "auth/token.h"
#include "store/database.h"

namespace zavo::http {

// What every handler may use besides its request.
struct AppContext {
  store::Database& db;
  const app::ServerSettings& settings;
  const auth::TokenService& tokens;
};

// One request on its way through a handler. The handler runs inside the request's transaction.
struct Call {
  const httplib::Request& request;
  AppContext& app;
  auth::Caller caller;
  nlohmann::json body;
  // Ties the request's audit events together ("ref" in the activity log).
  std::string request_id;

  store::Database& db() const { return app.db; }
  // The n-th bracketed part of the route's pattern.
  std::string path_part(std::size_t n) const { return request.matches[n].str(); }
  std::optional<std::string> query(const std::string& key) const {
    if (!request.has_param(key.c_str())) {
      return std::nullopt;
    }
    return request.get_param_value(key.c_str());
  }
  std::optional<std::string> header(const std::string& key) const {
    if (!request.has_header(key.c_str())) {
      return std::nullopt;
    }
    return request.get_header_value(key.c_str());
  }
};

}  // namespace zavo::http
