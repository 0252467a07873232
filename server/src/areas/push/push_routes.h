/*
 * Declares the function that adds the push endpoints to the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::push {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::push
