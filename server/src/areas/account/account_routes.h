#pragma once

#include "http/router.h"

namespace zavo::areas::account {

// The sign-in configuration.
void register_routes(http::Router& router);
// Demo accounts and development sign-in, offered only while the server's settings allow it.
void register_dev_sign_in_routes(http::Router& router);
// The profile, the user's businesses and creating a business.
void register_profile_routes(http::Router& router);

}  // namespace zavo::areas::account
