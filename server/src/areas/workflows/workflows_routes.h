/*
 * Declares how this area's routes join a router, given shared services.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::workflows {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::workflows
