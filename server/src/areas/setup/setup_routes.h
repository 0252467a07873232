/*
 * Declares the hook that adds the set-up area's endpoints to the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::setup {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::setup
