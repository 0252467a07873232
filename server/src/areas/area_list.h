#pragma once

#include <vector>

#include "areas/area.h"
#include "http/stand_in.h"

namespace zavo::areas {

// Every area of the API, in the order their tables are first made.
std::vector<Area> all_areas();

// Every action an approval can ask for, each declared by its area.
ApprovedActions all_approved_actions();

// The areas' stand-ins for outside services.
std::vector<http::StandIn> all_stand_ins();

}  // namespace zavo::areas
