/*
 * Declares the function that puts the booking endpoints on the router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::bookings {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::bookings
