#pragma once

#include "areas/area.h"

namespace zavo::areas::approvals {

// Approvals of follow-ups and requests: deciding and running them.
Area area();

}  // namespace zavo::areas::approvals
