#pragma once

#include "http/router.h"

namespace zavo::areas::account {

// Sign-in configuration, development sign-in, the profile and the user's businesses.
void register_routes(http::Router& router);

}  // namespace zavo::areas::account
