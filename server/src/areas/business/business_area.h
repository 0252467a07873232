#pragma once

#include "areas/area.h"

namespace zavo::areas::business {

// The business's details: trade, area, hours, holidays and GST.
Area area();

}  // namespace zavo::areas::business
