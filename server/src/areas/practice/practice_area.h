#pragma once

#include "areas/area.h"

namespace zavo::areas::practice {

// Practice calls: someone plays a caller in text and sees how the receptionist answers, before
// real calls are switched on. Nothing is dialled, booked, sent or saved.
Area area();

}  // namespace zavo::areas::practice
