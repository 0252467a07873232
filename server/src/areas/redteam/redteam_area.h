#pragma once

#include "areas/area.h"

namespace zavo::areas::redteam {

// Red Team, the security tests a business runs on systems it has shown it owns: its signed
// engagements and their targets, the results of tests, and asking for a test, which a person
// approves. This server never tests anything itself.
Area area();

}  // namespace zavo::areas::redteam
