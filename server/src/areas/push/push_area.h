#pragma once

#include "areas/area.h"

namespace zavo::areas::push {

// Notifications on people's phones: the browsers that asked for them and what each asked for.
Area area();

}  // namespace zavo::areas::push
