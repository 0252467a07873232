#pragma once

#include "areas/area.h"

namespace zavo::areas::voices {

// The voices the receptionist can speak with, and a sample of each to listen to.
Area area();

}  // namespace zavo::areas::voices
