/*
 * Declares the one function through which this area's routes reach a router.
 */
#pragma once

#include "areas/area.h"
#include "http/router.h"

namespace zavo::areas::phone_line {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::phone_line
