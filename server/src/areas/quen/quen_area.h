#pragma once

#include "areas/area.h"

namespace zavo::areas::quen {

// The receptionist: its overview, leads and call backs, calls, outbound campaigns, and the front
// desk where the owner decides what it may say and how it answers.
Area area();

}  // namespace zavo::areas::quen
