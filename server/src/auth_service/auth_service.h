#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/server_settings.h"
#include "auth/token.h"
#include "http/call.h"
#include "http/router.h"
#include "store/database.h"

namespace zavo::auth_service {

// Fills in what the stand-in needs and was not given: the publishable key and the key that seals
// authenticator-app keys, each made once and kept in the data folder like the token key. Returns
// a problem sentence when a key cannot be read or made.
std::optional<std::string> prepare_stand_in_settings(app::ServerSettings& settings,
                                                     const std::filesystem::path& data_folder);

// Creates the stand-in's tables and, while development sign-in is on, gives every person of the
// API's demo data (by e-mail) a demo account. Demo people who are an admin somewhere also get an
// authenticator app, whose key GET /dev/authenticators tells.
void prepare_stand_in_store(store::Database& db, const app::ServerSettings& settings);

// The stand-in's calls under /auth/v1/ and, with development sign-in, /dev/outbox and
// /dev/authenticators.
void register_stand_in_routes(http::Router& router, httplib::Server& server, http::AppContext& app);

// For the API's own token check: the token's sign-in session has not ended.
bool session_still_signed_in(store::Database& db, const auth::Claims& claims);

}  // namespace zavo::auth_service
