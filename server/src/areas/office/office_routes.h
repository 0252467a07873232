#pragma once

#include "http/router.h"

namespace zavo::areas::office {

// The office's drafts and switches, as the app frame and the approvals stack read them.
void register_routes(http::Router& router);

}  // namespace zavo::areas::office
