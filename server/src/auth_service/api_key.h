#pragma once

#include "http/router.h"

namespace zavo::auth_service {

// Calls of the console's authentication library carry the publishable key in `apikey`; calls
// without it are refused before the handler runs.
http::Handler with_api_key(http::Handler handler);
http::StagedHandler with_api_key(http::StagedHandler handler);

}  // namespace zavo::auth_service
