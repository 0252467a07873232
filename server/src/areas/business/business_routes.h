/*
 * Declares the function that puts the business endpoints on the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::business {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::business
