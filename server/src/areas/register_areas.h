#pragma once

#include "http/router.h"

namespace zavo::areas {

// Every product area adds its calls here.
void register_areas(http::Router& router);

}  // namespace zavo::areas
