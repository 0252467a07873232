#pragma once

#include "areas/area.h"

namespace zavo::areas::quen {

// The overview, leads and call backs, calls and campaigns.
void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::quen
