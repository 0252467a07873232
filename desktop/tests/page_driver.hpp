// Drives the real web view from a window test: runs the GLib main loop while waiting, evaluates
// scripts in the page's world, and gives real key presses and clicks through the X server's XTest
// extension (on the display GTK opened).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// ---- Real input and other programs' windows (X11) -------------------------------------
// Keys are X keysyms (XK_ names of <X11/keysym.h>), windows X window ids.
using KeySym = unsigned long;
using XWindow = unsigned long;

// Presses key with the modifiers held down, then releases them all.
void press_key(std::initializer_list<KeySym> modifiers, KeySym key);
// Types lowercase letters and spaces.
void type_text(std::string_view text);
// A left click at a point of the screen.
void click_at(int x, int y);

// The X window of a GTK window.
XWindow x_window(GtkWindow* window);
// Raises the window and gives it the keyboard: under Xvfb no window manager does that.
void focus_x_window(XWindow window);

// The top-level window with this title of another process, or nothing.
std::optional<XWindow> find_x_window(int pid, std::string_view title);
enum class MapState { kGone, kUnmapped, kViewable };
MapState map_state(XWindow window);
// What a window manager's close button sends (WM_DELETE_WINDOW).
void send_close_request(XWindow window);
// Unmaps the window as a window manager does when it minimises it.
void unmap_as_window_manager(XWindow window);

}  // namespace zavo::test
