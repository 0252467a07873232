#pragma once

#include "store/database.h"

namespace zavo::demo {

// Fills a new database with the demo businesses, and with `history_days` above 0 also the business
// with that many days of history (demo_history.h). Does nothing once any business exists; returns
// whether it seeded.
bool seed_if_empty(store::Connection& db, int history_days = 0);

}  // namespace zavo::demo
