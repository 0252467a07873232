/*
 * Declares the function that adds the voice routes to a router.
 */
#pragma once

#include "areas/area.h"
#include "http/router.h"

namespace zavo::areas::voices {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::voices
