#pragma once

#include "areas/area.h"

namespace zavo::areas::call_summaries {

// Who gets an e-mail summary after calls come in from the phone.
Area area();

}  // namespace zavo::areas::call_summaries
