#pragma once

#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::demo {

// A third demo business that has used ZAVO ONE every day for a long time: an electrician whose
// years of calls, follow-ups, decisions, office work, leads and bookings show the console at the
// size a real business reaches. Harbourside and Rimu Street Physio keep their one hand-made day.
inline constexpr std::string_view kHistoryBusiness = "org_kowhai_electrical";

// Stores `days` days of the business's work, the oldest first, each written at its own time up to
// `now`, through the same records, workflow engine and expiry the server itself uses. The same
// `days` gives the same work on every day (ids aside); `now` decides how much of it is past.
void seed_history(store::Connection& db, int days, store::TimePoint now);

}  // namespace zavo::demo
