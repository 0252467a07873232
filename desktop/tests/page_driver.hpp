// Drives the real web view from a window test: runs the GLib main loop while waiting, and
// evaluates scripts in the page's world.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/shell_app.hpp"

namespace zavo::test {

struct JsResult {
  bool done = false;
  std::string value;  // the result as text ("undefined" for none)
  std::string error;
};

// Runs the main loop for about `ms` milliseconds.
void spin_for(int ms);

// Runs the main loop until `done` holds or the time-out passes; false on time-out.
bool spin_until(const std::function<bool()>& done, int timeout_ms = 15000);

// Evaluates an expression in the page's world and waits for its value.
JsResult evaluate(WebKitWebView* view, const std::string& script);

// Starts an async function body in the page's world; the result fills in when its promise
// settles, while the caller keeps the main loop running.
std::shared_ptr<JsResult> start_async(WebKitWebView* view, const std::string& body);

// Runs an async function body and waits for its promise.
JsResult await_async(WebKitWebView* view, const std::string& body);

// Registers and activates the shell's application, then runs the main loop until `ready` holds
// (at most 30 s). Returns what went wrong, or nothing.
std::optional<std::string> open_shell(platform::gtk::ShellApp& shell,
                                      const std::function<bool()>& ready);

}  // namespace zavo::test
