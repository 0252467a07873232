#pragma once

#include "areas/area.h"

namespace zavo::areas::setup {

// Onboarding steps, the tour and the business's features.
Area area();

}  // namespace zavo::areas::setup
