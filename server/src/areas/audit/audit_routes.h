/*
 * Declares the function that adds the activity log's route to the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::audit {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::audit
