/*
 * Declares the call that puts the office area's routes on a router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::office {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::office
