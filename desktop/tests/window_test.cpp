// Window tests of the desktop shell with the real web view under
// Xvfb. The program is a test driver: it links the same libraries as zavo-one and installs a
// recording opener through the platform layer instead of xdg-open. Keys and clicks are real X
// events (XTest); save dialogs are answered through the platform layer's test hook.
//
//   window_test [gtest flags]             the tests (one shell, one window, in this process)
//   window_test --secondary APPLICATION   a second launch of the application (the reopen signal)
//   window_test --shell APPLICATION       a shell of its own, for the tests of what ends one; its
//                                         status is 7 when its window was shown again after the
//                                         first time
//   window_test --quit APPLICATION        zavo-one --quit, for that application
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/context.hpp"
#include "core/browser_opener.hpp"
#include "loopback_client.hpp"
#include "page_driver.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/shell.hpp"
#include "platform/gtk/shell_app.hpp"

namespace {

namespace fs = std::filesystem;

using zavo::platform::gtk::MainWindow;
using zavo::platform::gtk::ShellApp;
using zavo::test::JsResult;
using zavo::test::spin_for;
using zavo::test::spin_until;
using zavo::test::XWindow;

// The status of a --shell child whose window was shown again after it first appeared.
constexpr int kShownAgain = 7;

// Notes each address the shell asks to open and reports success, so no browser starts. The mutex
// lets start run on one thread while a test polls opened from another.
class RecordingOpener final : public zavo::core::Opener {
 public:
  bool start(std::string_view address) override {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.emplace_back(address);
    return true;
  }
  // Returns a copy, so the caller can compare it after the lock is released and later calls to
  // start cannot change it.
  std::vector<std::string> opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
};

// Shared with the shell under test. Its record lasts across tests, so a test that checks it calls
// clear first.
std::shared_ptr<RecordingOpener> g_opener;
// Borrowed from the shell on main's stack: set before the shell is opened, because shell_ready
// reads it, and reset once the tests are over.
ShellApp* g_shell = nullptr;
// Holds the process id, so that two runs at the same time do not find each other on the session
// bus. The child shells derive their own ids from it.
std::string g_application_id;
std::string g_self;

// Dereferences without a check, so it may be called only once the shell has a window. shell_ready
// tests for that before it uses anything built on this helper.
MainWindow& main_window() {
  return *g_shell->main_window();
}
WebKitWebView* view() {
  return main_window().view();
}
GtkWindow* window() {
  return main_window().window();
}

// The page driver's calls on this window's view; a script error fails the test.
std::string eval(const std::string& script) {
  const JsResult result = zavo::test::evaluate(view(), script);
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
  // After a script error the caller therefore goes on with whatever value the result holds.
  EXPECT_EQ(result.error, "") << script;
  return result.value;
}

std::string call_async(const std::string& body) {
  const JsResult result = zavo::test::await_async(view(), body);
  EXPECT_EQ(result.error, "") << body;
  return result.value;
}

// Unlike call_async, returns while the script is still running, so that a test can act in the
// meantime. The caller polls done and checks error and value itself.
std::shared_ptr<JsResult> start_async(const std::string& body) {
  return zavo::test::start_async(view(), body);
}

// Makes a script string literal without escaping anything, so s must hold no single quote,
// backslash or line break.
std::string quote(const std::string& s) {
  return "'" + s + "'";
}

// The body of an async function that invokes a shell command from the page and describes the
// outcome as text: "resolved <JSON>" or "rejected <typeof> <value>".
std::string invoke_body(const std::string& name, const std::string& args_json) {
  // Both arguments are pasted in as script expressions. A command name must therefore come through
  // quote, while args_json may be an object literal such as {url: 5} or the bare word undefined.
  return "try {"
         "  const value = await window.__DESKTOP_SHELL__.invoke(" +
         name + ", " + args_json +
         ");"
         "  return 'resolved ' + JSON.stringify(value);"
         "} catch (e) {"
         "  return 'rejected ' + typeof e + ' ' + String(e);"
         "}";
}

// For example, a cancel command with nothing to cancel gives "resolved null". Since the script
// catches the rejection, a refused command comes back as text and does not count as a script
// error.
std::string invoke(const std::string& name, const std::string& args_json) {
  return call_async(invoke_body(name, args_json));
}

// The browser's visit to the loopback receiver: one GET, the reply's status line.
std::string visit_loopback(const std::string& target) {
  // Blocks until the reply is there, so a test whose main loop must keep running calls this from a
  // thread. A reply without a line end is returned whole, as find then gives npos.
  const std::string reply = zavo::test::visit(47801, zavo::test::get_request(target));
  return reply.substr(0, reply.find("\r\n"));
}

// The address alone is not enough, since WebKit reports the new one while the page is still
// loading. It is null before the first load.
bool loaded(const std::string& uri) {
  const char* current = webkit_web_view_get_uri(view());
  return current && uri == current && !webkit_web_view_is_loading(view());
}

// Loads an address of the app origin, or (unchecked) any address, and waits for it.
void load(const std::string& uri, bool unchecked = false) {
  // The permission must be in place before the load begins, as the shell otherwise keeps the main
  // frame on the app origin.
  if (unchecked)
    main_window().navigation().allow_once(uri);
  webkit_web_view_load_uri(view(), uri.c_str());
  // A fatal failure here leaves just this helper: the calling test still runs on, with the failure
  // recorded.
  ASSERT_TRUE(spin_until([&] { return loaded(uri); })) << uri;
  spin_for(100);
}

bool shell_ready() {
  // The order matters: loaded reaches the view through the main window, which must exist by then.
  return g_shell->main_window() != nullptr && loaded("appshell://localhost/index.html");
}

// The tests share one window, and most start from here. A page that is already the start page is
// not loaded again, so its script variables, timers and listeners carry over from one test to the
// next.
void back_to_start_page() {
  if (!loaded("appshell://localhost/index.html"))
    load("appshell://localhost/index.html");
}

// A one-page HTTP server on a loopback port, for "a page of another origin".
class LoopbackPage {
 public:
  // Port 0 lets the kernel pick a free port, and getsockname reads it back for url(). The socket
  // already listens when the constructor returns, so a load may follow at once even if the thread
  // has not reached accept yet.
  LoopbackPage() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = zavo::test::loopback_address(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] {
      while (true) {
        int c = accept(fd_, nullptr, nullptr);
        // Reached with c < 0 when the destructor has shut the socket down, or with a connection
        // that came in just as stop_ was set; that one is closed unanswered.
        if (c < 0 || stop_) {
          if (c >= 0)
            close(c);
          return;
        }
        // One read is enough, as the reply does not depend on the request: any path gets the same
        // page.
        char buf[4096];
        (void)!read(c, buf, sizeof buf);
        const std::string body = "<!doctype html><title>other</title><p>another origin</p>";
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                  body;
        (void)!write(c, reply.data(), reply.size());
        close(c);
      }
    });
  }
  // stop_ is set before the shutdown, which wakes the thread from a blocked accept. The join must
  // come last, because destroying a std::thread that is still joinable ends the program.
  ~LoopbackPage() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it on the test's thread while the server thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ---- Real input on the page -------------------------------------------------------------

// A script expression that puts an element of the test over the page's top-left corner, above
// the console, and yields it.
std::string make_element(const std::string& tag, const std::string& id) {
  // The count is taken before the new element joins the document, so the first sits at 20 px, the
  // second at 80 and the third at 140; at 40 px high they do not overlap. The expression yields
  // the element, so callers can append ".href = ..." or ".focus()". The id is pasted in unescaped.
  return "(() => { const e = document.createElement('" + tag + "'); e.id = '" + id +
         "'; e.className = 'window-test'; e.textContent = '" + id +
         "'; Object.assign(e.style, {position: 'fixed', left: '20px', top: (20 + 60 * "
         "document.querySelectorAll('.window-test').length) + 'px', width: '240px', height: "
         "'40px', zIndex: '2147483647', background: '#fff', color: '#000'}); "
         "document.body.append(e); return e; })()";
}

// Finds the elements by the class make_element gives them. Left behind, they would push later
// elements down the page, and a reused id would still find the old one.
void remove_test_elements() {
  eval("document.querySelectorAll('.window-test').forEach(e => e.remove()); 'ok'");
}

std::string value_of(const std::string& id) {
  return eval("document.getElementById('" + id + "').value");
}

// Shows the window if needed and gives it the keyboard, with the web view focused.
void focus_page() {
  // A hidden window cannot take the X focus, so it is shown first. The X window then gets the
  // keyboard and the view the focus inside it; a key sent without both could miss the page.
  if (!gtk_widget_get_visible(GTK_WIDGET(window())))
    main_window().reopen();
  zavo::test::focus_x_window(zavo::test::x_window(window()));
  gtk_widget_grab_focus(GTK_WIDGET(view()));
  ASSERT_TRUE(spin_until([] { return gtk_window_is_active(window()); }, 3000));
}

// The middle of a page element, in screen coordinates.
std::pair<int, int> screen_point_of(const std::string& id) {
  // The script gives the middle in page pixels: a test element at 20,20 of 240 x 40 gives "140
  // 40". The view's place in the window, below the menu bar, and the window's place on the screen
  // are then added. The sum takes one page pixel as one GTK pixel, so it needs a zoom and scale of
  // 1.
  std::istringstream point(
      eval("(() => { const r = document.getElementById('" + id +
           "').getBoundingClientRect(); return Math.round(r.left + r.width / 2) + ' ' + "
           "Math.round(r.top + r.height / 2); })()"));
  int x = 0, y = 0;
  point >> x >> y;
  int window_x = 0, window_y = 0, view_x = 0, view_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window())), &window_x, &window_y);
  gtk_widget_translate_coordinates(GTK_WIDGET(view()), GTK_WIDGET(window()), 0, 0, &view_x,
                                   &view_y);
  return {window_x + view_x + x, window_y + view_y + y};
}

void click_element(const std::string& id) {
  // Comes before the point is worked out, because showing a hidden window can change where it is
  // on the screen.
  focus_page();
  const auto [x, y] = screen_point_of(id);
  zavo::test::click_at(x, y);
}

std::string clipboard_text() {
  // Runs the main loop while it waits for the clipboard's owner. The result is null when the
  // clipboard holds no text, which becomes an empty string here, and otherwise belongs to the
  // caller.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// ---- Other processes ---------------------------------------------------------------------

// This process's environment, or one whose session bus cannot be reached: an address in the
// test's own home, where no bus listens. (WebKit's sandbox binds the folder of the bus address
// into its bus proxy's sandbox; a socket path directly under / would bind the whole file system.)
gchar** child_environment(bool with_session_bus) {
  // A copy, so changing it leaves this process's own environment alone. g_environ_setenv takes the
  // list over and may move it, hence the assignment of its result. The caller frees it with
  // g_strfreev.
  gchar** env = g_get_environ();
  if (!with_session_bus) {
    const std::string nowhere = "unix:path=" + (fs::path(g_get_home_dir()) / "no-bus").string();
    env = g_environ_setenv(env, "DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), TRUE);
  }
  return env;
}

// Runs a program to its end; its exit status, or -1.
int run_program(const std::vector<std::string>& args, bool with_session_bus = true) {
  // The pointers lead into the strings of args, which outlive the call, and the closing null marks
  // the end of the list for the spawn.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  gchar** env = child_environment(with_session_bus);
  gint status = -1;
  // Blocks without running the main loop, so it suits programs that need no answer from this
  // process's window. launch_again, whose child does need one, waits differently.
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr,
                                    nullptr, nullptr, &status, nullptr);
  g_strfreev(env);
  // A program that could not be started or was ended by a signal counts as -1, which no normal
  // exit status can equal.
  return ran && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second launch of this window's application, the reopen signal; true when it found the
// running instance.
bool launch_again() {
  // The child forwards its activation to this very process over the session bus, so the wait has
  // to keep the main loop running. Status 0 means it found the running instance; 3 means it was
  // activated itself because none was there.
  GPid pid = 0;
  const char* argv[] = {g_self.c_str(), "--secondary", g_application_id.c_str(), nullptr};
  GError* error = nullptr;
  EXPECT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                            nullptr, nullptr, &pid, &error));
  if (error)
    g_error_free(error);
  int status = -1;
  bool exited = false;
  g_child_watch_add(
      pid, [](GPid, gint s, gpointer d) { *static_cast<int*>(d) = s; }, &status);
  // status starts at -1 and changes when the child watch reports the end, which is what the loop
  // waits for.
  EXPECT_TRUE(spin_until([&] { return (exited = status != -1); }, 10000));
  EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the second launch found no running instance (status " << status << ")";
  return exited;
}

// Activates an action of a running application over the session bus, as `gapplication action`.
bool activate_remote_action(const std::string& application_id, const char* action) {
  // GApplication exports its actions at a path made from its id: "com.example.p12" becomes
  // "/com/example/p12".
  std::string path = "/" + application_id;
  for (char& c : path) {
    if (c == '.')
      c = '/';
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr)
    return false;
  GError* error = nullptr;
  // The two null builders stand for empty arrays: no action parameter and no platform data. The
  // call takes over the floating variant, so it is not freed here. The action's own effect may
  // come after the reply, which is why the callers wait for it separately.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, application_id.c_str(), path.c_str(), "org.gtk.Actions",
                                  "Activate", g_variant_new("(sava{sv})", action, nullptr, nullptr),
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  EXPECT_EQ(error, nullptr) << (error ? error->message : "");
  g_clear_error(&error);
  if (reply)
    g_variant_unref(reply);
  g_object_unref(bus);
  return reply != nullptr;
}

// A shell of its own in a child process (this program with --shell), for what ends a process.
class ChildShell {
 public:
  explicit ChildShell(bool with_session_bus = true) {
    static int children = 0;
    // A fresh id for each child, such as the test id plus ".c1" and then ".c2". With a shared id,
    // a new shell would hand over to the one already running and not open a window.
    id_ = g_application_id + ".c" + std::to_string(++children);
    const char* argv[] = {g_self.c_str(), "--shell", id_.c_str(), nullptr};
    gchar** env = child_environment(with_session_bus);
    started_ = g_spawn_async(nullptr, const_cast<char**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD,
                             nullptr, nullptr, &pid_, nullptr);
    g_strfreev(env);
    if (started_) {
      // A non-zero watch_ means the child is still running. The callback stores the raw wait
      // status and sets it to zero, which wait_for_exit takes as the end; GLib drops the source
      // itself after that call. It holds a pointer to this object, so the object must not be
      // copied or moved.
      watch_ = g_child_watch_add(
          pid_,
          [](GPid, gint status, gpointer self) {
            auto* child = static_cast<ChildShell*>(self);
            child->status_ = status;
            child->watch_ = 0;
          },
          this);
    }
  }
  ~ChildShell() {
    // Still running: the source goes first, so that it neither calls into a dead object nor takes
    // the status waitpid needs. A child that has ended was already reaped by GLib, and its process
    // id must not be signalled any more.
    if (watch_ != 0) {
      g_source_remove(watch_);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (started_)
      g_spawn_close_pid(pid_);
  }
  ChildShell(const ChildShell&) = delete;
  ChildShell& operator=(const ChildShell&) = delete;

  const std::string& id() const { return id_; }
  XWindow window() const { return window_; }

  // Its window "ZAVO ONE" is on the screen.
  bool wait_until_shown() {
    // The window is looked up by process id and title, and 0 means not found yet. Once found it is
    // kept, because the waits and key presses that follow need the same window after it has been
    // hidden.
    return started_ && spin_until(
                           [this] {
                             if (window_ == 0)
                               window_ = zavo::test::find_x_window(pid_, "ZAVO ONE").value_or(0);
                             return window_ != 0 && zavo::test::map_state(window_) ==
                                                        zavo::test::MapState::kViewable;
                           },
                           30000);
  }
  // Needs wait_until_shown to have succeeded first, as that is what sets window_.
  bool wait_until_hidden() {
    return spin_until(
        [this] { return zavo::test::map_state(window_) == zavo::test::MapState::kUnmapped; },
        10000);
  }
  // The exit status once the process has ended, or nothing when it runs on.
  std::optional<int> wait_for_exit(int timeout_ms = 15000) {
    // Also empty when the child never started. The value -1 is for a child that was ended by a
    // signal, so a test that expects 0 fails in all these cases.
    if (!started_ || !spin_until([this] { return watch_ == 0; }, timeout_ms))
      return std::nullopt;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  std::string id_;
  bool started_ = false;
  GPid pid_ = 0;
  guint watch_ = 0;
  int status_ = -1;
  XWindow window_ = 0;
};

// ---- The main window ---------------------------------------------------------------

TEST(WindowFit, SizeAndPositionOnThisScreen) {
  // 1920 x 1080: 1360 x 860, centred by the platform (no second centring). 1440 x 900: 94 % of
  // the work area (1353.6 x 846, whole pixels in GTK) and centred again.
  const char* screen = std::getenv("ZAVO_TEST_SCREEN");
  // Any other value, or none, is taken as the 1920 x 1080 screen. The expected places come to
  // +43+27 on the small screen and +280+110 on the large one, and they hold as long as nothing has
  // moved or resized the window before.
  const bool small = screen && std::string(screen) == "1440x900";
  const int want_w = small ? 1354 : 1360, want_h = small ? 846 : 860;
  const int want_x = small ? (1440 - 1354) / 2 : (1920 - 1360) / 2;
  const int want_y = small ? (900 - 846) / 2 : (1080 - 860) / 2;
  int w = 0, h = 0, x = -1, y = -1;
  // Polled, because the X server answers size and position changes some time after they are asked
  // for. The last values seen are printed if they never match.
  ASSERT_TRUE(spin_until(
      [&] {
        gtk_window_get_size(window(), &w, &h);
        gtk_window_get_position(window(), &x, &y);
        return w == want_w && h == want_h && x == want_x && y == want_y;
      },
      5000))
      << w << "x" << h << "+" << x << "+" << y;
}

TEST(Window, IsMainWithTitleAndIcon) {
  EXPECT_STREQ(gtk_window_get_title(window()), "ZAVO ONE");
  EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(window())), "main");
  EXPECT_NE(gtk_window_get_icon(window()), nullptr);
  EXPECT_TRUE(gtk_window_get_resizable(window()));
  EXPECT_TRUE(gtk_window_get_decorated(window()));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window())));
}

TEST(Window, CannotBeMadeSmallerThan380x600) {
  int w0 = 0, h0 = 0;
  gtk_window_get_size(window(), &w0, &h0);
  gtk_window_resize(window(), 100, 100);
  spin_for(300);
  // Reads the size from the GDK window, to see what the request for 100 x 100 led to on the
  // screen.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window()));
  EXPECT_GE(gdk_window_get_width(gdk), 380);
  EXPECT_GE(gdk_window_get_height(gdk), 600);
  // The window is shared, so it gets its old size back for the tests that follow.
  gtk_window_resize(window(), w0, h0);
  spin_for(300);
}

TEST(Window, PageSeesADarkColourScheme) {
  back_to_start_page();
  EXPECT_EQ(eval("String(matchMedia('(prefers-color-scheme: dark)').matches)"), "true");
}

// ---- The embedded console --------------------------------------------------------

TEST(Page, StartPageRendersFromTheAppOrigin) {
  back_to_start_page();
  EXPECT_EQ(eval("location.href"), "appshell://localhost/index.html");
  EXPECT_EQ(eval("String(window.isSecureContext)"), "true");
  // The main script and style sheet came from the table and the console mounted into #root.
  EXPECT_EQ(eval("String(!!document.querySelector('script[src^=\"/assets/index-\"]'))"), "true");
  ASSERT_TRUE(spin_until([] {
    return eval("String(document.getElementById('root')?.childElementCount > 0)") == "true";
  }));
  EXPECT_EQ(eval("String(document.styleSheets.length > 0)"), "true");
  // A picture of the window: not blank.
  struct Shot {
    bool done = false;
    cairo_surface_t* surface = nullptr;
  } shot;
  // Returns at once and later writes into shot, which sits on this test's stack; hence the wait
  // for done right below. A failed snapshot leaves surface null.
  webkit_web_view_get_snapshot(
      view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* s = static_cast<Shot*>(data);
        s->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), res, nullptr);
        s->done = true;
      },
      &shot);
  ASSERT_TRUE(spin_until([&] { return shot.done; }));
  ASSERT_NE(shot.surface, nullptr);
  // Leaves the picture in the working directory, for a look at it when the check below fails.
  cairo_surface_write_to_png(shot.surface, "window_test_start_page.png");
  // cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(shot.surface);
  const unsigned char* data = cairo_image_surface_get_data(shot.surface);
  const int stride = cairo_image_surface_get_stride(shot.surface);
  std::set<uint32_t> colours;
  // Looks at every third pixel of every third row, about a ninth of them. The stride is in bytes
  // and may exceed the visible width, so it is applied before the cast to 32-bit pixels.
  for (int row = 0; row < cairo_image_surface_get_height(shot.surface); row += 3) {
    const auto* line = reinterpret_cast<const uint32_t*>(data + row * stride);
    for (int col = 0; col < cairo_image_surface_get_width(shot.surface); col += 3) {
      colours.insert(line[col]);
    }
  }
  // A blank page shows a single colour, so more than four means that something was drawn.
  EXPECT_GT(colours.size(), 4u) << "the page looks blank";
  cairo_surface_destroy(shot.surface);
}

TEST(Page, InjectedInlineScriptDoesNotRun) {
  back_to_start_page();
  // The driver's own script runs despite the page's content policy, but the script element it adds
  // is subject to it. The counter shows that the policy stopped the element, and not some other
  // reason for it not running.
  eval(
      "window.__violations = 0;"
      "document.addEventListener('securitypolicyviolation', () => window.__violations++);"
      "const s = document.createElement('script');"
      "s.textContent = 'window.__inlineRan = true';"
      "document.body.append(s); 'ok'");
  // The violation event comes later than the append, so the page gets time to count it.
  spin_for(300);
  EXPECT_EQ(eval("String(window.__inlineRan)"), "undefined");
  EXPECT_EQ(eval("String(window.__violations > 0)"), "true");
  // eval is blocked as well (no 'unsafe-eval').
  EXPECT_EQ(
      eval("(() => { try { window.eval('1'); return 'ran'; } catch (e) { return e.name; } })()"),
      "EvalError");
}

TEST(Page, UnknownPathServesTheStartPage) {
  // The address stays /settings while the start page's content is served, which leaves it to the
  // console to pick its view from the path.
  load("appshell://localhost/settings");
  EXPECT_EQ(eval("location.pathname"), "/settings");
  EXPECT_EQ(eval("String(!!document.querySelector('script[src^=\"/assets/index-\"]'))"), "true");
  EXPECT_EQ(eval("String(!!document.getElementById('root'))"), "true");
  load("appshell://localhost/index.html");
}

TEST(Page, FetchOfTheAppsOwnFilesWorks) {
  back_to_start_page();
  EXPECT_EQ(call_async("const r = await fetch('/index.html');"
                       "return r.status + ' ' + r.headers.get('content-type');"),
            "200 text/html");
}

// ---- The bridge and payment hand-off ------------------------------------------------------------

TEST(Bridge, OpenPaymentWithAGoodAddressResolvesNull) {
  back_to_start_page();
  g_opener->clear();
  const std::string url = "https://checkout.stripe.com/c/pay/cs_test_a1b2";
  EXPECT_EQ(invoke(quote("open_payment"), "{url: " + quote(url) + "}"), "resolved null");
  // Checked before the second command, which would add an address of its own to the record.
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{url});
  EXPECT_EQ(invoke(quote("open_payment"), "{url: 'https://billing.stripe.com/p/session/x'}"),
            "resolved null");
}

TEST(Bridge, OpenPaymentWithABadAddressRejectsWithTheText) {
  back_to_start_page();
  g_opener->clear();
  // Each address breaks one thing: the host, the scheme, the missing path after the slash, a space
  // inside, and capitals in the host.
  for (const char* url : {"https://evil.example/pay", "http://checkout.stripe.com/c/pay",
                          "https://checkout.stripe.com/", "https://checkout.stripe.com/c pay",
                          "https://CHECKOUT.stripe.com/c"}) {
    EXPECT_EQ(invoke(quote("open_payment"), std::string("{url: '") + url + "'}"),
              "rejected string That payment address is not allowed.")
        << url;
  }
  // One check after the loop covers all of them, since a single opened address would stay in the
  // record.
  EXPECT_TRUE(g_opener->opened().empty());
}

TEST(Bridge, ArgumentErrorsRejectWithAString) {
  back_to_start_page();
  const std::string number = invoke(quote("open_payment"), "{url: 5}");
  // rfind from position 0 can match only at the start, so this is a prefix test. The word "string"
  // is the typeof of the rejection: the page gets plain text and no Error object.
  EXPECT_EQ(number.rfind("rejected string ", 0), 0u) << number;
  EXPECT_NE(number.find("url"), std::string::npos);
  EXPECT_NE(number.find("open_payment"), std::string::npos);
  const std::string missing = invoke(quote("google_sign_in"), "{}");
  EXPECT_EQ(missing.rfind("rejected string ", 0), 0u) << missing;
  EXPECT_NE(missing.find("google_sign_in"), std::string::npos);
}

TEST(Bridge, UnknownCommandRejectsWithAString) {
  back_to_start_page();
  const std::string r = invoke(quote("open_files"), "{}");
  EXPECT_EQ(r.rfind("rejected string ", 0), 0u) << r;
  EXPECT_NE(r.find("open_files"), std::string::npos);
}

TEST(Bridge, CancelGoogleSignInResolvesNull) {
  back_to_start_page();
  // Nothing is pending here, and cancelling still resolves. Neither a missing argument object nor
  // an unknown field in it is an error for this command.
  EXPECT_EQ(invoke(quote("cancel_google_sign_in"), "undefined"), "resolved null");
  EXPECT_EQ(invoke(quote("cancel_google_sign_in"), "{anything: 1}"), "resolved null");
}

TEST(Bridge, GoogleSignInWithABadAddressRejects) {
  back_to_start_page();
  EXPECT_EQ(invoke(quote("google_sign_in"),
                   "{url: 'https://evil.example/auth/v1/authorize?provider=google'}"),
            "rejected string That sign-in address is not allowed.");
}

TEST(Bridge, GoogleSignInAnswersFromItsWorkerThread) {
  back_to_start_page();
  g_opener->clear();
  const std::string url =
      "https://abcd.supabase.co/auth/v1/"
      "authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1%3A47801%2F";
  // Started without waiting, because the command settles only after the browser has come back to
  // the receiver, which this test has yet to play.
  auto call = start_async(invoke_body(quote("google_sign_in"), "{url: " + quote(url) + "}"));
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 10000))
      << "the browser was not asked to open the address";
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{url});
  std::string status;
  // On a thread of its own, because the visit blocks while this thread must keep the main loop
  // going to carry the answer to the page. status is written there and read only after the join.
  std::thread browser([&] { status = visit_loopback("/?code=abc%2F123&state=x"); });
  while (!call->done) {
    spin_for(20);
  }
  browser.join();
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
  EXPECT_EQ(call->error, "");
  // The quotes come from JSON.stringify. The target arrives as it was sent: %2F has not become a
  // slash.
  EXPECT_EQ(call->value, "resolved \"/?code=abc%2F123&state=x\"");
}

TEST(Bridge, CancelStopsAPendingGoogleSignIn) {
  back_to_start_page();
  g_opener->clear();
  const std::string url = "https://abcd.supabase.co/auth/v1/authorize?provider=google";
  auto call = start_async(invoke_body(quote("google_sign_in"), "{url: " + quote(url) + "}"));
  // Waits until the sign-in is under way, so that the cancel has something to stop.
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 10000));
  // Two outcomes follow: the cancel itself resolves, and the sign-in that was waiting rejects with
  // its own text.
  EXPECT_EQ(invoke(quote("cancel_google_sign_in"), "{}"), "resolved null");
  ASSERT_TRUE(spin_until([&] { return call->done; }, 5000));
  EXPECT_EQ(call->value, "rejected string Google sign-in was cancelled.");
}

TEST(Bridge, ThePageCannotReachTheHandlerDirectly) {
  back_to_start_page();
  EXPECT_EQ(eval("typeof window.webkit"), "undefined");
  EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__.invoke"), "function");
  // A frozen object keeps page scripts from replacing invoke with something else.
  EXPECT_EQ(eval("String(Object.isFrozen(window.__DESKTOP_SHELL__))"), "true");
}

TEST(Bridge, NoShellObjectOnAnotherOrigin) {
  load("about:blank", /*unchecked=*/true);
  EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__"), "undefined");
  EXPECT_EQ(eval("typeof window.webkit"), "undefined");
  {
    // Scoped so that the server lives until the checks on its page are done and is gone before the
    // app's page loads again.
    LoopbackPage page;
    load(page.url(), /*unchecked=*/true);
    EXPECT_EQ(eval("document.title"), "other");
    EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__"), "undefined");
    EXPECT_EQ(eval("typeof window.webkit"), "undefined");
  }
  load("appshell://localhost/index.html");
  // The counter-check: the object is back on the app origin, so its absence before was due to the
  // origin and not to a bridge that had stopped working.
  EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__"), "object");
}

TEST(Navigation, TheMainFrameStaysOnTheAppOrigin) {
  back_to_start_page();
  g_opener->clear();
  eval("location.href = 'https://example.com/elsewhere'; 'ok'");
  // A refused navigation leaves nothing to poll for, so the test gives it a fixed time to go wrong
  // before it looks at the address.
  spin_for(500);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
  EXPECT_TRUE(g_opener->opened().empty());
  eval("location.href = 'about:blank'; 'ok'");
  spin_for(300);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
}

TEST(Navigation, ALinkTheUserClicksOpensInTheBrowser) {
  for (const std::string address : {"https://example.com/help", "mailto:office@example.com"}) {
    back_to_start_page();
    g_opener->clear();
    eval(make_element("a", "link") + ".href = '" + address + "'; 'ok'");
    click_element("link");
    ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 5000)) << address;
    EXPECT_EQ(g_opener->opened(), std::vector<std::string>{address});
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
    // The next pass uses the id "link" again and must find its new element, not this one.
    remove_test_elements();
  }
}

TEST(Navigation, ALinkAScriptClicksStaysInThePage) {
  back_to_start_page();
  g_opener->clear();
  // An image's load event runs with no user gesture; the driver's own scripts would not do here,
  // as WebKit runs them as if the user had acted.
  eval(make_element("a", "web") + ".href = 'https://example.com/scripted'; " +
       make_element("a", "mail") +
       ".href = 'mailto:scripted@example.com'; window.__clicked = false;"
       "const image = new Image();"
       "image.onload = image.onerror = () => {"
       "  document.getElementById('web').click(); document.getElementById('mail').click();"
       "  window.__clicked = true; };"
       "image.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw='; 'ok'");
  ASSERT_TRUE(spin_until([] { return eval("String(window.__clicked)") == "true"; }));
  // A click of the user afterwards: its navigation is decided after the scripted ones.
  eval(make_element("a", "real") + ".href = 'https://example.com/real'; 'ok'");
  click_element("real");
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 5000));
  // The list must hold this single address. Had a scripted click been passed on, its address would
  // stand in the record as well.
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{"https://example.com/real"});
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
  remove_test_elements();
}

// ---- Keys: the page first, then the menu -----------------------------------------------------

TEST(Keys, ThePageHandlesUndoAndRedoBeforeTheMenu) {
  back_to_start_page();
  focus_page();
  eval(make_element("input", "typed") + ".focus(); 'ok'");
  zavo::test::type_text("abc");
  ASSERT_TRUE(spin_until([] { return value_of("typed") == "abc"; }, 5000)) << value_of("typed");
  eval(
      "window.__keys = [];"
      "window.__undo = e => {"
      "  if (e.ctrlKey && e.key.toLowerCase() === 'z') {"
      "    __keys.push((e.shiftKey ? 'Control+Shift+' : 'Control+') + e.key); e.preventDefault();"
      "  } };"
      "window.addEventListener('keydown', __undo, true); 'ok'");
  // The listener catches the keys in the capture phase and prevents their default. The second
  // arrives as "Z", because Shift is held down.
  zavo::test::press_key({XK_Control_L}, XK_z);
  zavo::test::press_key({XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(spin_until([] { return eval("String(__keys.length)") == "2"; }, 5000));
  EXPECT_EQ(eval("JSON.stringify(__keys)"), R"(["Control+z","Control+Shift+Z"])");
  // The menu's Undo, if it ran after all, would change the field a little later; this gives it the
  // time to show.
  spin_for(300);
  EXPECT_EQ(value_of("typed"), "abc") << "the menu's Undo ran as well";
  // Left alone by the page, Ctrl+Z reaches the menu's Undo.
  eval("window.removeEventListener('keydown', __undo, true); 'ok'");
  zavo::test::press_key({XK_Control_L}, XK_z);
  EXPECT_TRUE(spin_until([] { return value_of("typed").empty(); }, 5000)) << value_of("typed");
  remove_test_elements();
}

TEST(Keys, CopyCutAndPasteInTextFields) {
  back_to_start_page();
  // A known text first, so that "hello" on the clipboard later can only come from the copy key.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "nothing yet", -1);
  focus_page();
  eval(make_element("input", "from") + ".value = 'hello'; " + make_element("input", "to") + "; " +
       make_element("input", "again") + "; document.getElementById('from').focus(); 'ok'");
  // True only for a field that has text and is selected from end to end. The page handles keys
  // some time after they are sent, so the copy and cut keys wait for this; sent too early, they
  // would find no selection.
  auto all_selected = [](const std::string& id) {
    return eval("(() => { const f = document.getElementById('" + id +
                "'); return String(f.selectionStart === 0 && f.selectionEnd === f.value.length "
                "&& f.value.length > 0); })()") == "true";
  };
  zavo::test::press_key({XK_Control_L}, XK_a);
  ASSERT_TRUE(spin_until([&] { return all_selected("from"); }, 5000));
  zavo::test::press_key({XK_Control_L}, XK_c);
  ASSERT_TRUE(spin_until([] { return clipboard_text() == "hello"; }, 5000)) << clipboard_text();
  eval("document.getElementById('to').focus(); 'ok'");
  zavo::test::press_key({XK_Control_L}, XK_v);
  EXPECT_TRUE(spin_until([] { return value_of("to") == "hello"; }, 5000)) << value_of("to");
  // Cut: out of the field, into the next one.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "nothing yet", -1);
  zavo::test::press_key({XK_Control_L}, XK_a);
  ASSERT_TRUE(spin_until([&] { return all_selected("to"); }, 5000));
  zavo::test::press_key({XK_Control_L}, XK_x);
  EXPECT_TRUE(spin_until([] { return value_of("to").empty(); }, 5000)) << value_of("to");
  ASSERT_TRUE(spin_until([] { return clipboard_text() == "hello"; }, 5000)) << clipboard_text();
  eval("document.getElementById('again').focus(); 'ok'");
  zavo::test::press_key({XK_Control_L}, XK_v);
  EXPECT_TRUE(spin_until([] { return value_of("again") == "hello"; }, 5000)) << value_of("again");
  remove_test_elements();
}

TEST(Keys, AMenuKeyThePageLeavesAloneRunsTheMenuItem) {
  back_to_start_page();
  focus_page();
  eval(
      "window.__seen = 0;"
      "window.__keepOpen = e => { if (e.ctrlKey && e.key === 'w') { __seen++; e.preventDefault(); "
      "} };"
      "window.addEventListener('keydown', __keepOpen, true); 'ok'");
  zavo::test::press_key({XK_Control_L}, XK_w);
  // Shows that the page did get the key. Without it, a key press that was lost would look the same
  // as one the page had taken.
  ASSERT_TRUE(spin_until([] { return eval("String(__seen)") == "1"; }, 5000));
  spin_for(300);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window()))) << "the page took Ctrl+W";
  eval("window.removeEventListener('keydown', __keepOpen, true); 'ok'");
  zavo::test::press_key({XK_Control_L}, XK_w);
  EXPECT_TRUE(spin_until([] { return !gtk_widget_get_visible(GTK_WIDGET(window())); }, 5000))
      << "Close Window did not run";
  // The window is shared, so it is shown again for the next tests.
  main_window().reopen();
  ASSERT_TRUE(spin_until([] { return gtk_widget_get_visible(GTK_WIDGET(window())); }, 3000));
}

// ---- Downloads ----------------------------------------------------------------------

fs::path downloads_folder() {
  // Lies in the home that TestHome set up, so the tests may delete it without touching the user's
  // files.
  return fs::path(g_get_home_dir()) / "Downloads";
}

// Tells a missing file from an empty one. Polling callers compare the whole content, so a file
// still being written just does not match yet.
std::optional<std::string> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> downloads_folder_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(downloads_folder()))
    names.push_back(entry.path().filename().string());
  return names;
}

// The page saves a file the way the console does: a link to a blob: address it made, with a
// download name.
void save_from_page(const std::string& name, const std::string& bytes,
                    const std::string& type = "application/octet-stream") {
  // The bytes travel as decimal numbers: "\x89P" becomes "137,80,". unsigned char keeps the high
  // ones from turning negative, and the comma at the end adds no element in a script array.
  std::string array;
  for (unsigned char byte : bytes)
    array += std::to_string(byte) + ",";
  // The braces give the constant a scope of its own, so a second save on the same page does not
  // declare the same name twice.
  eval(
      "{ const a = document.createElement('a');"
      "  a.href = URL.createObjectURL(new Blob([new Uint8Array([" +
      array + "])], {type: '" + type + "'}));" + "  a.download = '" + name +
      "'; document.body.append(a); a.click(); a.remove(); } 'ok'");
}

std::vector<GtkWidget*> message_dialogs() {
  std::vector<GtkWidget*> found;
  // The list belongs to the caller but its widgets do not, so the list alone is freed below.
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found.push_back(GTK_WIDGET(w->data));
  }
  g_list_free(windows);
  return found;
}

std::string message_text(GtkWidget* dialog) {
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// What the shell put into the save dialog.
struct SaveDialog {
  std::string folder;
  std::string name;
  bool confirms_overwrite = false;
};

// The save dialogs are answered by `answer` instead of a person; `shown` holds each one.
class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    back_to_start_page();
    // Each test begins with an empty folder, so it can compare the complete list of names
    // afterwards.
    fs::remove_all(downloads_folder());
    fs::create_directories(downloads_folder());
    // The hook keeps a pointer to this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    zavo::platform::gtk::answer_save_dialogs_with([this](GtkFileChooser* dialog) {
      SaveDialog seen;
      // The dialog takes its folder in once it has looked at it, as while it opens.
      spin_until(
          [&] {
            gchar* folder = gtk_file_chooser_get_current_folder(dialog);
            seen.folder = folder ? folder : "";
            g_free(folder);
            return !seen.folder.empty();
          },
          5000);
      if (gchar* name = gtk_file_chooser_get_current_name(dialog)) {
        seen.name = name;
        g_free(name);
      }
      seen.confirms_overwrite = gtk_file_chooser_get_do_overwrite_confirmation(dialog);
      // Recorded just before the answer, with no main loop run in between. A test that sees shown
      // grow can therefore set a new answer without changing the one already given.
      shown.push_back(seen);
      return answer(seen);
    });
  }
  void TearDown() override {
    zavo::platform::gtk::answer_save_dialogs_with({});
    // An error message left open would make the next test's check for message dialogs fail.
    for (GtkWidget* dialog : message_dialogs())
      gtk_widget_destroy(dialog);
    fs::create_directories(downloads_folder());
  }

  // Saves where the dialog proposed.
  static std::optional<std::string> save_as_proposed(const SaveDialog& dialog) {
    // An answer is the full path to write to; an empty optional cancels the dialog.
    return (fs::path(dialog.folder) / dialog.name).string();
  }

  std::function<std::optional<std::string>(const SaveDialog&)> answer = save_as_proposed;
  std::vector<SaveDialog> shown;
};

// Bytes of a literal, the zeros inside included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  // N counts the closing zero of the literal, which N - 1 drops. The length is passed because the
  // plain constructor would stop at the first zero inside.
  return std::string(literal, N - 1);
}
// Zeros, both kinds of line end and bytes above 0x7F, so that a text conversion on the way to the
// disk would show.
const std::string kPngBytes = bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\x00");
const std::string kPdfBytes = bytes("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n%%EOF\n");

TEST_F(Downloads, ASaveAsksWhereInTheDownloadsFolderAndWritesTheBytes) {
  struct File {
    std::string name, type, bytes;
  };
  for (const File& file : {File{"Design one.png", "image/png", kPngBytes},
                           File{"Design one.pdf", "application/pdf", kPdfBytes}}) {
    shown.clear();
    save_from_page(file.name, file.bytes, file.type);
    const fs::path saved = downloads_folder() / file.name;
    EXPECT_TRUE(spin_until([&] { return file_bytes(saved) == file.bytes; }, 10000)) << file.name;
    ASSERT_EQ(shown.size(), 1u) << file.name;
    EXPECT_EQ(shown[0].folder, downloads_folder().string());
    EXPECT_EQ(shown[0].name, file.name);
    EXPECT_TRUE(shown[0].confirms_overwrite);
  }
}

TEST_F(Downloads, CancellingWritesNothing) {
  answer = [](const SaveDialog&) { return std::nullopt; };
  save_from_page("cancelled.png", kPngBytes);
  ASSERT_TRUE(spin_until([&] { return shown.size() == 1; }, 10000));
  // A later save that goes through: the cancelled one was over before it.
  answer = save_as_proposed;
  // This save gives the test something to wait for. Once its file is there, a file from the
  // cancelled save would show up in the list of names too.
  save_from_page("kept.png", kPngBytes);
  ASSERT_TRUE(
      spin_until([] { return file_bytes(downloads_folder() / "kept.png") == kPngBytes; }, 10000));
  EXPECT_EQ(downloads_folder_names(), std::vector<std::string>{"kept.png"});
  EXPECT_TRUE(message_dialogs().empty()) << "a cancelled save is no failure";
}

TEST_F(Downloads, AnExistingFileIsReplacedOnlyAfterTheDialogAsked) {
  const fs::path existing = downloads_folder() / "design.png";
  // The temporary stream is closed at the end of this statement, so the older file is complete
  // before the save begins.
  std::ofstream(existing, std::ios::binary) << "the older design";
  save_from_page("design.png", kPngBytes);
  EXPECT_TRUE(spin_until([&] { return file_bytes(existing) == kPngBytes; }, 10000));
  ASSERT_EQ(shown.size(), 1u);
  // The dialog asks before it answers with a name that exists.
  EXPECT_TRUE(shown[0].confirms_overwrite);
}

TEST_F(Downloads, OnlyTheAppOriginsBlobsAreSaved) {
  // Refused: a data: address, an address of another origin, and a blob: another origin made.
  eval(
      "{ const a = document.createElement('a'); a.href = 'data:image/png;base64,iVBORw0KGgo=';"
      "  a.download = 'data.png'; document.body.append(a); a.click(); a.remove(); } 'ok'");
  {
    LoopbackPage page;
    webkit_web_view_download_uri(view(), page.url().c_str());
    load(page.url(), /*unchecked=*/true);
    save_from_page("other-origin.png", kPngBytes);
    // The refused downloads give no sign to wait for, so they get a fixed time while the other
    // origin's page and its server are still there.
    spin_for(500);
  }
  load("appshell://localhost/index.html");
  // Saved: a blob: of the app origin, decided after the refused ones.
  save_from_page("control.png", kPngBytes);
  ASSERT_TRUE(spin_until([] { return file_bytes(downloads_folder() / "control.png") == kPngBytes; },
                         10000));
  std::vector<std::string> names;
  for (const SaveDialog& d : shown)
    names.push_back(d.name);
  EXPECT_EQ(names, std::vector<std::string>{"control.png"});
  EXPECT_EQ(downloads_folder_names(), std::vector<std::string>{"control.png"});
  EXPECT_TRUE(message_dialogs().empty()) << "a refused download is not a failed save";
}

TEST_F(Downloads, AFailedSaveSaysSo) {
  answer = [](const SaveDialog&) {
    // The folder in this path does not exist, so the write must fail after the dialog was
    // answered.
    return (fs::path(g_get_home_dir()) / "no-such-folder" / "design.png").string();
  };
  save_from_page("design.png", kPngBytes);
  ASSERT_TRUE(spin_until([] { return !message_dialogs().empty(); }, 10000));
  EXPECT_EQ(message_text(message_dialogs()[0]), "The file could not be saved.");
}

TEST_F(Downloads, WithoutADownloadsFolderTheDialogOpensAtHome) {
  fs::remove_all(downloads_folder());
  // Cancels, since only the proposal matters here and a save would leave a file in the home
  // folder.
  answer = [](const SaveDialog&) { return std::nullopt; };
  save_from_page("design.png", kPngBytes);
  ASSERT_TRUE(spin_until([&] { return shown.size() == 1; }, 10000));
  EXPECT_EQ(shown[0].folder, std::string(g_get_home_dir()));
  EXPECT_EQ(shown[0].name, "design.png");
}

// ---- Window lifecycle and menu ---------------------------------------------------

TEST(Menu, BarHoldsTheLinuxItems) {
  // The window's single child is a box, and the menu bar has to be the first widget in it.
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(window()));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  ASSERT_NE(children, nullptr);
  ASSERT_TRUE(GTK_IS_MENU_BAR(children->data));
  std::vector<std::string> titles;
  GList* menus = gtk_container_get_children(GTK_CONTAINER(children->data));
  for (GList* m = menus; m; m = m->next)
    titles.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(m->data)));
  // Both lists are the caller's to free; the widgets in them still belong to their containers.
  g_list_free(menus);
  g_list_free(children);
  EXPECT_EQ(titles, (std::vector<std::string>{"ZAVO ONE", "File", "Edit", "View", "Window"}));
  // The names matter beyond the menu: other tests activate close-window, minimize and quit by
  // name, some of them from another process.
  for (const char* action : {"about", "quit", "close-window", "toggle-full-screen", "minimize"}) {
    EXPECT_TRUE(g_action_group_has_action(G_ACTION_GROUP(g_shell->application()), action))
        << action;
  }
}

TEST(Lifecycle, CloseHidesTheWindowAndThePageKeepsRunning) {
  back_to_start_page();
  eval("window.__ticks = 0; setInterval(() => { window.__ticks += 1; }, 100); 'ok'");
  spin_for(300);
  // Close Window of the menu (the same close request as the title bar's button).
  g_action_group_activate_action(G_ACTION_GROUP(g_shell->application()), "close-window", nullptr);
  ASSERT_TRUE(spin_until([] { return !gtk_widget_get_visible(GTK_WIDGET(window())); }, 3000));
  const int before = std::stoi(eval("String(window.__ticks)"));
  // Web engines slow the timers of hidden pages, often to about one tick a second. The long wait
  // leaves room for that, and the check asks for any progress, not for a certain rate.
  spin_for(2500);
  const int after = std::stoi(eval("String(window.__ticks)"));
  EXPECT_GT(after, before) << "the page's timer stopped while hidden";
  EXPECT_EQ(eval("document.visibilityState"), "hidden");
}

// Builds on the test before: it reads the __ticks counter whose timer was started there, and takes
// the window over hidden. If the window is visible it is closed here first.
TEST(Lifecycle, ASecondLaunchShowsTheHiddenWindowWithItsSizeAndPage) {
  if (g_application_get_dbus_connection(G_APPLICATION(g_shell->application())) == nullptr) {
    GTEST_SKIP() << "no D-Bus session bus: run under dbus-run-session";
  }
  if (gtk_widget_get_visible(GTK_WIDGET(window()))) {
    main_window().request_close();
    ASSERT_TRUE(spin_until([] { return !gtk_widget_get_visible(GTK_WIDGET(window())); }, 3000));
  }
  int w0 = 0, h0 = 0;
  gtk_window_get_size(window(), &w0, &h0);
  const std::string page = webkit_web_view_get_uri(view());
  ASSERT_TRUE(launch_again());
  ASSERT_TRUE(spin_until([] { return gtk_widget_get_visible(GTK_WIDGET(window())); }, 5000));
  int w = 0, h = 0;
  gtk_window_get_size(window(), &w, &h);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(h, h0);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), page);
  EXPECT_EQ(eval("String(window.__ticks > 0)"), "true");  // the same page, still running
  // The result is not used, because the next line reports the state if the wait ran out.
  spin_until([] { return eval("document.visibilityState") == "visible"; }, 3000);
  EXPECT_EQ(eval("document.visibilityState"), "visible");

  // Reopening while the window is visible changes nothing.
  int x0 = 0, y0 = 0;
  gtk_window_get_position(window(), &x0, &y0);
  // The window is visible now, so this launch must neither move nor hide it. The position is
  // compared after a fixed time, as there is no change to wait for.
  ASSERT_TRUE(launch_again());
  spin_for(300);
  int x = 0, y = 0;
  gtk_window_get_position(window(), &x, &y);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window())));
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
}

TEST(Lifecycle, AMinimisedWindowComesBackOnReopen) {
  if (g_application_get_dbus_connection(G_APPLICATION(g_shell->application())) == nullptr) {
    GTEST_SKIP() << "no D-Bus session bus: run under dbus-run-session";
  }
  focus_page();
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window()));
  // Reads the state GDK keeps for the window, which follows the X events and so lags behind the
  // request.
  auto minimised = [gdk] { return (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0; };
  g_action_group_activate_action(G_ACTION_GROUP(g_shell->application()), "minimize", nullptr);
  // No window manager runs under Xvfb: play its part for the request just made.
  zavo::test::unmap_as_window_manager(zavo::test::x_window(window()));
  ASSERT_TRUE(spin_until(minimised, 5000));
  ASSERT_TRUE(launch_again());
  // Both conditions count: GDK must have dropped the minimised state, and the X server must really
  // show the window.
  EXPECT_TRUE(spin_until(
      [&] {
        return !minimised() && zavo::test::map_state(zavo::test::x_window(window())) ==
                                   zavo::test::MapState::kViewable;
      },
      5000))
      << "the minimised window did not come back";
}

// ---- What ends the shell: each in a shell process of its own -------------------------------

TEST(Quit, TheMenusQuitEndsAHiddenShell) {
  ChildShell child;
  ASSERT_TRUE(child.wait_until_shown());
  ASSERT_TRUE(activate_remote_action(child.id(), "close-window"));
  ASSERT_TRUE(child.wait_until_hidden());
  ASSERT_TRUE(activate_remote_action(child.id(), "quit"));
  // Passes on status 0 alone. An empty result for a shell that runs on fails too, and so does 7,
  // the status for a window that was shown again on the way out.
  EXPECT_EQ(child.wait_for_exit(), 0) << kShownAgain << ": the window was shown to quit";
}

TEST(Quit, QuitFromASecondProcessEndsAHiddenShell) {
  ChildShell child;
  ASSERT_TRUE(child.wait_until_shown());
  ASSERT_TRUE(activate_remote_action(child.id(), "close-window"));
  ASSERT_TRUE(child.wait_until_hidden());
  // Blocking is fine here: the program talks to the child shell and not to this process.
  EXPECT_EQ(run_program({g_self, "--quit", child.id()}), 0);
  EXPECT_EQ(child.wait_for_exit(), 0) << kShownAgain << ": the window was shown to quit";
}

TEST(Quit, QuitWithNoShellRunningJustEnds) {
  for (const bool with_session_bus : {true, false}) {
    // No shell has this id, and in the second pass there is no bus to ask on either. Both must end
    // with status 0.
    EXPECT_EQ(run_program({g_self, "--quit", g_application_id + ".nobody"}, with_session_bus), 0)
        << (with_session_bus ? "with" : "without") << " a session bus";
  }
}

TEST(Quit, ControlQEndsTheShell) {
  ChildShell child;
  ASSERT_TRUE(child.wait_until_shown());
  zavo::test::focus_x_window(child.window());
  zavo::test::press_key({XK_Control_L}, XK_q);
  EXPECT_EQ(child.wait_for_exit(), 0);
}

TEST(Quit, WithoutASessionBusClosingTheWindowQuits) {
  // Nothing could show a hidden window again: no second launch reaches this shell.
  const std::function<void(XWindow)> kCloses[] = {
      [](XWindow w) { zavo::test::send_close_request(w); },
      [](XWindow w) {
        zavo::test::focus_x_window(w);
        zavo::test::press_key({XK_Control_L}, XK_w);
      },
  };
  for (const auto& close : kCloses) {
    // A new shell for each way of closing, because the first one has ended by then.
    ChildShell child(/*with_session_bus=*/false);
    ASSERT_TRUE(child.wait_until_shown());
    close(child.window());
    EXPECT_EQ(child.wait_for_exit(), 0) << "the shell ran on with its window hidden";
  }
}

// A shell of its own (--shell): run_shell's steps, with a recording opener, counting how often
// its window is mapped.
int run_child_shell(const std::string& application_id) {
  // 101 keeps a failed start apart from both a normal end and kShownAgain.
  if (!gtk_init_check(nullptr, nullptr))
    return 101;
  const zavo::app::AppContext context = zavo::app::build_context();
  ShellApp shell(context, {std::make_shared<RecordingOpener>(), application_id});
  // Static because the handlers are plain function pointers and can capture nothing.
  static int maps = 0;
  // Connected before the application is registered and run, so that the first showing of the
  // window is counted as well.
  g_signal_connect(shell.application(), "window-added",
                   G_CALLBACK(+[](GtkApplication*, GtkWindow* added, gpointer) {
                     g_signal_connect(added, "map",
                                      G_CALLBACK(+[](GtkWidget*, gpointer) { ++maps; }), nullptr);
                   }),
                   nullptr);
  std::string error;
  if (!shell.register_application(error))
    return 101;
  const int status = shell.run();
  // The first map is the normal start, so 1 is fine and 2 means the window was shown again. A
  // failure status of the shell itself goes first and is not replaced.
  return status == 0 && maps > 1 ? kShownAgain : status;
}

// A home of the test's own: the save dialogs' Downloads folder, and nothing of the tests in the
// real one. Set before GLib reads it; removed with everything in it at the end.
class TestHome {
 public:
  // The process id in the name keeps runs at the same time apart.
  TestHome() : path_(fs::temp_directory_path() / ("zavo-window-test-" + std::to_string(getpid()))) {
    fs::create_directories(path_ / "Downloads");
    fs::create_directories(path_ / ".config");
    // GLib takes the Downloads folder from this file under XDG_CONFIG_HOME. It is read with the
    // HOME set below, which leads into the test's own folder.
    std::ofstream(path_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    setenv("HOME", path_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
  }
  ~TestHome() {
    // With an error code remove_all reports failures instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder when it is destroyed, while the first object still needs it.
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

 private:
  fs::path path_;
};

}  // namespace

// The first argument picks the role. The --secondary, --shell and --quit branches return before
// GoogleTest starts and before a TestHome is made, so the children use the home they inherit from
// the test process and do not remove it.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--secondary") {
    GApplication* app = g_application_new(argv[2], G_APPLICATION_DEFAULT_FLAGS);
    static bool activated_here = false;  // only when no instance was running
    // GApplication emits activate in the instance that owns the id. If another process has it, the
    // activation is forwarded there and this handler does not run, which leaves the status at 0.
    g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication*) { activated_here = true; }),
                     nullptr);
    const int status = g_application_run(app, 0, nullptr);
    g_object_unref(app);
    return activated_here ? 3 : status;
  }
  char self[4096] = {};
  // The absolute path of this program, which the tests use to start it again in another role.
  // argv[0] serves if the link cannot be resolved.
  g_self = realpath("/proc/self/exe", self) ? self : argv[0];
  if (argc == 3 && std::string(argv[1]) == "--shell")
    return run_child_shell(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--quit")
    return zavo::platform::gtk::quit_running_shell(argv[2]);
  // Made before GTK starts and the context is built, because GLib remembers the home and the user
  // folders once it has read them. As the first of these locals it is also destroyed last, after
  // the shell.
  const TestHome home;
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "window_test needs a display (run it under xvfb-run)\n");
    return 1;
  }
  g_application_id = "com.zavo.darnu.windowtest.p" + std::to_string(getpid());
  const zavo::app::AppContext context = zavo::app::build_context();
  g_opener = std::make_shared<RecordingOpener>();
  ShellApp shell(context, {g_opener, g_application_id});
  // Needed already by shell_ready, which open_shell is given below.
  g_shell = &shell;
  if (const auto problem = zavo::test::open_shell(shell, shell_ready)) {
    std::fprintf(stderr, "window_test: %s\n", problem->c_str());
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  // The shell is destroyed when main returns, so no helper may reach it from here on.
  g_shell = nullptr;
  return result;
}
