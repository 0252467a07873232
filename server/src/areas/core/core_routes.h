/*
 * Declares how this area's routes get onto a shared router.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::core {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::core
