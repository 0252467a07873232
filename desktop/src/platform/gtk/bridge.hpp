// The native command bridge on WebKitGTK.
//
// Two user scripts are injected at document start, into the top frame of app-origin pages only:
// the isolated half runs in the script world "shellbridge", the only world that sees the message
// handler "shell"; the page half defines window.__DESKTOP_SHELL__.invoke in the page's world and
// talks to the isolated half through DOM events carrying JSON strings. Neither the page's own
// scripts, nor subframes, nor other origins can reach the handler.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "app/context.hpp"
#include "core/commands.hpp"

namespace zavo::platform::gtk {

inline constexpr const char* kBridgeWorld = "shellbridge";
inline constexpr const char* kBridgeHandler = "shell";

// Installs the scripts and the handler into the view's content manager. Messages whose page is
// not on app_origin are rejected.
void install_bridge(WebKitWebView* view, WebKitUserContentManager* manager,
                    const app::AppContext& context,
                    std::shared_ptr<const core::CommandDispatcher> dispatcher);

}  // namespace zavo::platform::gtk
