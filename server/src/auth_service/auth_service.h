#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/token.h"
#include "http/call.h"
#include "http/stand_in.h"
#include "settings/server_settings.h"
#include "store/database.h"

namespace zavo::auth_service {

// What the stand-in knows of the API's people, handed in by the app. The real service learns of
// them through invitations; the stand-in asks the API's own records.
struct ApiPeople {
  struct Person {
    std::string email;   // trimmed, lower case
    bool admin = false;  // admin of at least one business
  };
  std::function<bool(store::Connection&, std::string_view email)> knows_email;
  // Everyone with an e-mail, once per e-mail.
  std::function<std::vector<Person>(store::Connection&)> with_email;
};

// Fills in what the stand-in needs and was not given: the publishable key and the outbox key, each
// made once and kept in the data folder like the token key (the sealing key is the app's, made
// before). Returns a problem sentence when a key cannot be read or made.
std::optional<std::string> prepare_stand_in_settings(settings::ServerSettings& settings,
                                                     const std::filesystem::path& data_folder);

// While development sign-in is on, gives every person of the API's data (by e-mail) a demo
// account. Demo people who are an admin somewhere also get an authenticator app, whose key
// GET /dev/authenticators tells. Runs on the writer connection once the tables exist.
void prepare_demo_accounts(store::Connection& db, const settings::ServerSettings& settings,
                           const ApiPeople& people);

// The stand-in's calls under /auth/v1/ and, with development sign-in, /dev/outbox and
// /dev/authenticators, unless the settings name another authentication service.
http::StandIn stand_in(ApiPeople people);

// For the API's own token check: the token's sign-in session has not ended.
bool session_still_signed_in(store::Connection& db, const auth::Claims& claims);

}  // namespace zavo::auth_service
