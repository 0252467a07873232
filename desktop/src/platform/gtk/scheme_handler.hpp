// The app origin's custom scheme "appshell": requests are resolved, decompressed and
// given their policy on a worker thread; WebKit is answered back on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "assets/serve.hpp"

namespace zavo::platform::gtk {

inline constexpr const char* kAppScheme = "appshell";

// Registers "appshell" on the context (and as CORS-enabled, not as local).
void register_app_scheme(WebKitWebContext* context,
                         std::shared_ptr<const assets::ServeContext> serve);

}  // namespace zavo::platform::gtk
