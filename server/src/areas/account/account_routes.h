#pragma once

#include "areas/area.h"

namespace zavo::areas::account {

// The sign-in configuration, then the groups below.
void register_routes(http::Router& router, const AreaServices& services);
// Demo accounts and development sign-in, offered only while the server's settings allow it.
void register_dev_sign_in_routes(http::Router& router, jobs::JobRunner& jobs);
// The profile, the user's businesses and creating a business.
void register_profile_routes(http::Router& router);

}  // namespace zavo::areas::account
