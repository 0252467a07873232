/*
 * Declares the function that puts the brand endpoints on the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::brand {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::brand
