/*
 * Declares the routes that list calls and import them.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::calls {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::calls
