#pragma once

#include "http/router.h"

namespace zavo::areas::office {

// Reading a design with its document and versions.
void register_design_routes(http::Router& router);

}  // namespace zavo::areas::office
