#pragma once

#include "areas/area.h"

namespace zavo::areas::account {

// Profiles, businesses and their members, the sign-in configuration and development sign-in.
Area area();

}  // namespace zavo::areas::account
