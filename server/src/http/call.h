#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/access.h"
#include "auth/identify.h"
#include "auth/token.h"
#include "net/message.h"
#include "settings/server_settings.h"
#include "store/database.h"

namespace zavo::http {

struct Call;

// What every handler may use besides its request.
struct AppContext {
  store::Store& store;
  const settings::ServerSettings& settings;
  const auth::TokenService& tokens;
  // Handed in from above: who the API knows, and whether a service token's session still runs.
  auth::MemberDirectory members;
  auth::SessionCheck session_check;
  // Keeps a member's refused request in the business's log; the call's caller is that member.
  std::function<void(Call& call, std::string_view refusal)> log_refusal;
};

// One request on its way through a handler. The handler runs inside the request's transaction: a
// read transaction for reading calls, the one write transaction for the others.
struct Call {
  const net::Request& request;
  AppContext& app;
  store::Connection& connection;
  // How many writes had committed before this call's transaction began (see Store::generation).
  std::uint64_t generation = 0;
  auth::Caller caller;
  // The parsed request body, owned by whoever runs the call; never copied, since a copy of a
  // deeply nested value recurses once per level.
  const nlohmann::json& body;
  // Ties the request's audit events together ("ref" in the activity log).
  std::string request_id;
  // The bracketed parts of the route's pattern; [0] is the whole path.
  std::vector<std::string> matches;

  store::Connection& db() const { return connection; }
  // The n-th bracketed part of the route's pattern.
  const std::string& path_part(std::size_t n) const { return matches.at(n); }
  std::optional<std::string> query(std::string_view key) const {
    const auto value = request.param(key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
  }
  std::optional<std::string> header(std::string_view key) const {
    const auto value = request.header(key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
  }
};

}  // namespace zavo::http
