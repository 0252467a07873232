#pragma once

#include "areas/area.h"

namespace zavo::areas::today {

// The day at a glance.
Area area();

}  // namespace zavo::areas::today
