#pragma once

#include "areas/area.h"

namespace zavo::areas::safety {

// The safety policy, pausing, daily limits and connections.
Area area();

}  // namespace zavo::areas::safety
