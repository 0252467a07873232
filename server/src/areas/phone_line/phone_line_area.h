#pragma once

#include "areas/area.h"

namespace zavo::areas::phone_line {

// The number the receptionist answers: the owner's own provider account and the number chosen
// from it, or ZAVO's own line.
Area area();

}  // namespace zavo::areas::phone_line
