#include "page_driver.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <vector>

namespace zavo::test {
namespace {

std::string value_text(JSCValue* value) {
  if (value == nullptr || jsc_value_is_undefined(value))
    return "undefined";
  char* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// Fills the result of an evaluation and releases the caller's hold on it.
void settle(std::shared_ptr<JsResult>* result, JSCValue* value, GError* error) {
  if (error) {
    (*result)->error = error->message;
    g_error_free(error);
  } else {
    (*result)->value = value_text(value);
  }
  if (value)
    g_object_unref(value);
  (*result)->done = true;
  delete result;
}

Display* display() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// Another process's windows may go away at any moment: their X errors are not this process's.
class IgnoreXErrors {
 public:
  IgnoreXErrors() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
  ~IgnoreXErrors() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
  IgnoreXErrors(const IgnoreXErrors&) = delete;
  IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;
};

void send_key(KeySym key, bool down) {
  XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), key), down ? True : False, CurrentTime);
}

std::optional<long> window_pid(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1 && format == 32) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr)
    XFree(data);
  return pid;
}

std::string window_title(Display* d, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(d, w, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

JsResult wait_for(const std::shared_ptr<JsResult>& result) {
  if (!spin_until([&] { return result->done; }))
    return JsResult{true, "", "the page did not answer in time"};
  return *result;
}

}  // namespace

void spin_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

bool spin_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
  return true;
}

JsResult evaluate(WebKitWebView* view, const std::string& script) {
  auto result = std::make_shared<JsResult>();
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), res, &error);
        settle(static_cast<std::shared_ptr<JsResult>*>(data), value, error);
      },
      new std::shared_ptr<JsResult>(result));
  return wait_for(result);
}

std::shared_ptr<JsResult> start_async(WebKitWebView* view, const std::string& body) {
  auto result = std::make_shared<JsResult>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), res, &error);
        settle(static_cast<std::shared_ptr<JsResult>*>(data), value, error);
      },
      new std::shared_ptr<JsResult>(result));
  return result;
}

JsResult await_async(WebKitWebView* view, const std::string& body) {
  return wait_for(start_async(view, body));
}

std::optional<std::string> open_shell(platform::gtk::ShellApp& shell,
                                      const std::function<bool()>& ready) {
  std::string error;
  if (!shell.register_application(error))
    return "could not register: " + error;
  g_application_activate(G_APPLICATION(shell.application()));
  if (!spin_until(ready, 30000))
    return std::string("the shell did not get ready in time");
  return std::nullopt;
}

void press_key(std::initializer_list<KeySym> modifiers, KeySym key) {
  for (KeySym m : modifiers)
    send_key(m, true);
  send_key(key, true);
  send_key(key, false);
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
    send_key(*m, false);
  XFlush(display());
}

void type_text(std::string_view text) {
  for (char c : text)
    press_key({}, c == ' ' ? XK_space : XK_a + (c - 'a'));
}

void click_at(int x, int y) {
  XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display(), 1, True, CurrentTime);
  XTestFakeButtonEvent(display(), 1, False, CurrentTime);
  XFlush(display());
}

XWindow x_window(GtkWindow* window) {
  return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
}

void focus_x_window(XWindow window) {
  IgnoreXErrors ignore;
  XRaiseWindow(display(), window);
  XSetInputFocus(display(), window, RevertToParent, CurrentTime);
  XSync(display(), False);
}

std::optional<XWindow> find_x_window(int pid, std::string_view title) {
  IgnoreXErrors ignore;
  Display* d = display();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::optional<XWindow> found;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (window_pid(d, children[i]) == pid && window_title(d, children[i]) == title)
        found = children[i];
    }
  }
  if (children != nullptr)
    XFree(children);
  return found;
}

MapState map_state(XWindow window) {
  IgnoreXErrors ignore;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display(), window, &attributes))
    return MapState::kGone;
  return attributes.map_state == IsViewable ? MapState::kViewable : MapState::kUnmapped;
}

void send_close_request(XWindow window) {
  IgnoreXErrors ignore;
  Display* d = display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &event);
  XSync(d, False);
}

void unmap_as_window_manager(XWindow window) {
  XUnmapWindow(display(), window);
  XFlush(display());
}

}  // namespace zavo::test
