#pragma once

#include "areas/area.h"

namespace zavo::areas::office {

// The office's drafts and switches.
Area area();

}  // namespace zavo::areas::office
