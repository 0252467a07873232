#pragma once

#include <vector>

#include "areas/area.h"

namespace zavo::areas {

// Every area of the API, in the order their tables are first made.
std::vector<Area> all_areas();

// Every action an approval can ask for, each declared by its area.
ApprovedActions all_approved_actions();

}  // namespace zavo::areas
