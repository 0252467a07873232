#pragma once

#include "http/router.h"

namespace zavo::areas::office {

// Approving and rejecting office drafts: nothing reaches a customer until a person says yes.
void register_decision_routes(http::Router& router);

}  // namespace zavo::areas::office
