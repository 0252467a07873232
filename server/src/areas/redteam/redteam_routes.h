#pragma once

#include "areas/area.h"

namespace zavo::areas::redteam {

// Engagements and their targets, test results, asking for a test and verifying a target's domain:
// all for admins only, since the console shows security tests to admins and findings are
// sensitive, and all only while the business has Red Team linked.
void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::redteam
