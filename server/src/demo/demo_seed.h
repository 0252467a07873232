#pragma once

#include "store/database.h"

namespace zavo::demo {

// Fills a new database with the demo businesses. Does nothing once any business exists.
void seed_if_empty(store::Connection& db);

}  // namespace zavo::demo
