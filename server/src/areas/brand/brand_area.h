#pragma once

#include "areas/area.h"

namespace zavo::areas::brand {

// The brand kit: colours, type, tone, the logo and photos, and the pictures made for designs.
Area area();

}  // namespace zavo::areas::brand
