#pragma once

#include "areas/area.h"

namespace zavo::areas::calls {

// Calls imported from the phone, each judged for its follow-up.
Area area();

}  // namespace zavo::areas::calls
