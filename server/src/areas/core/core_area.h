#pragma once

#include "areas/area.h"

namespace zavo::areas::core {

// Ask ZAVO: questions about the business answered from its own records, and team notes.
Area area();

}  // namespace zavo::areas::core
