#pragma once

#include "areas/area.h"

namespace zavo::areas::workflows {

// Follow-up drafting workflows: the office writes a draft per call.
Area area();

}  // namespace zavo::areas::workflows
