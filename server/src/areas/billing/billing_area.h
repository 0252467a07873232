#pragma once

#include "areas/area.h"

namespace zavo::areas::billing {

// The plan and the payment pages.
Area area();

}  // namespace zavo::areas::billing
