#pragma once

#include "areas/area.h"

namespace zavo::areas::quen {

// What the receptionist may say and how it answers: read by any member, changed by an admin.
void register_front_desk_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::quen
