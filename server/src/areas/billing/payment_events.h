#pragma once

#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::billing {

// Notes that the payment service's event `event_id` has been taken in. False when it already was:
// the service sends an event again until it hears back, and a repeat must change nothing.
bool take_event_once(store::Connection& db, std::string_view event_id, store::TimePoint at);

}  // namespace zavo::areas::billing
