/*
 * Declares the function that adds the practice call route to the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::practice {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::practice
