#pragma once

#include "areas/area.h"

namespace zavo::areas::bookings {

// Jobs callers booked with the receptionist, which the business confirms, moves or cancels.
Area area();

}  // namespace zavo::areas::bookings
