/*
 * Declares the routes that show and save call summary settings.
 */
#pragma once

#include "areas/area.h"

namespace zavo::areas::call_summaries {

void register_routes(http::Router& router, const AreaServices& services);

}  // namespace zavo::areas::call_summaries
