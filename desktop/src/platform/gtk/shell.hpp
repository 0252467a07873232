// The GTK/WebKitGTK platform layer's entry point. This header includes no GTK or WebKit header:
// start-up code (src/app) calls it with plain C++ values.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/context.hpp"
#include "core/browser_opener.hpp"

namespace zavo::platform::gtk {

struct ShellServices {
  // Hands addresses to the system browser: xdg-open in the shipped shell, a recording opener in
  // the window tests (installed through this struct, never through the environment).
  std::shared_ptr<core::Opener> opener;
  // The GApplication id; a second launch with the same id is the reopen signal.
  std::string application_id;
};

// Builds the application from the context (menu, start-up hook, window-event handler, command
// handler), runs the event loop until Quit and returns the process's exit status. Failures to
// build the application print "ZAVO ONE could not start: …" and return 101.
int run_shell(const app::AppContext& context, ShellServices services);

// `zavo-one --quit`: asks the shell running as application_id to quit (its action "quit" over the
// session bus, as the menu's Quit) and returns the process's exit status. 0 also when no shell
// runs there; without a session bus none can be reached (and such a shell quits when its window
// is closed). Needs no display.
int quit_running_shell(std::string_view application_id);

}  // namespace zavo::platform::gtk
