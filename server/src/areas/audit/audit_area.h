#pragma once

#include "areas/area.h"

namespace zavo::areas::audit {

// The activity log of each business.
Area area();

}  // namespace zavo::areas::audit
