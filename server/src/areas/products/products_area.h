#pragma once

#include "areas/area.h"

namespace zavo::areas::products {

// The business's accounts with the products next to ZAVO ONE (receptionist, office, Red Team):
// set up and run by ZAVO ONE, or an account of its own linked in the browser.
Area area();

}  // namespace zavo::areas::products
