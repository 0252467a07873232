#pragma once

#include "store/clock.h"
#include "store/database.h"

namespace zavo::demo {

// The jobs each demo business's callers booked with the receptionist: a request for every booking
// its receptionist's calls made (add those first, see demo_receptionist.h), then some confirmed
// or cancelled, so that the list shows every state.
void add_harbourside_bookings(store::Connection& db, store::TimePoint now);
void add_rimu_physio_bookings(store::Connection& db, store::TimePoint now);

}  // namespace zavo::demo
