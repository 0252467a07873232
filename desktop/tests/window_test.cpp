// Window tests of the desktop shell with the real web view under
// Xvfb. The program is a test driver: it links the same libraries as zavo-one and installs a
// recording opener through the platform layer instead of xdg-open.
//
//   window_test [gtest flags]             the tests (one shell, one window, in this process)
//   window_test --secondary APPLICATION   a second launch of the application (the reopen signal)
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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/context.hpp"
#include "core/browser_opener.hpp"
#include "loopback_client.hpp"
#include "page_driver.hpp"
#include "platform/gtk/shell_app.hpp"

namespace {

using zavo::platform::gtk::MainWindow;
using zavo::platform::gtk::ShellApp;
using zavo::test::JsResult;
using zavo::test::spin_for;
using zavo::test::spin_until;

class RecordingOpener final : public zavo::core::Opener {
 public:
  bool start(std::string_view address) override {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.emplace_back(address);
    return true;
  }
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

std::shared_ptr<RecordingOpener> g_opener;
ShellApp* g_shell = nullptr;
std::string g_application_id;
std::string g_self;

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
  EXPECT_EQ(result.error, "") << script;
  return result.value;
}

std::string call_async(const std::string& body) {
  const JsResult result = zavo::test::await_async(view(), body);
  EXPECT_EQ(result.error, "") << body;
  return result.value;
}

std::shared_ptr<JsResult> start_async(const std::string& body) {
  return zavo::test::start_async(view(), body);
}

std::string quote(const std::string& s) {
  return "'" + s + "'";
}

// The body of an async function that invokes a shell command from the page and describes the
// outcome as text: "resolved <JSON>" or "rejected <typeof> <value>".
std::string invoke_body(const std::string& name, const std::string& args_json) {
  return "try {"
         "  const value = await window.__DESKTOP_SHELL__.invoke(" +
         name + ", " + args_json +
         ");"
         "  return 'resolved ' + JSON.stringify(value);"
         "} catch (e) {"
         "  return 'rejected ' + typeof e + ' ' + String(e);"
         "}";
}

std::string invoke(const std::string& name, const std::string& args_json) {
  return call_async(invoke_body(name, args_json));
}

// The browser's visit to the loopback receiver: one GET, the reply's status line.
std::string visit_loopback(const std::string& target) {
  const std::string reply = zavo::test::visit(47801, zavo::test::get_request(target));
  return reply.substr(0, reply.find("\r\n"));
}

bool loaded(const std::string& uri) {
  const char* current = webkit_web_view_get_uri(view());
  return current && uri == current && !webkit_web_view_is_loading(view());
}

// Loads an address of the app origin, or (unchecked) any address, and waits for it.
void load(const std::string& uri, bool unchecked = false) {
  if (unchecked)
    main_window().navigation().allow_once(uri);
  webkit_web_view_load_uri(view(), uri.c_str());
  ASSERT_TRUE(spin_until([&] { return loaded(uri); })) << uri;
  spin_for(100);
}

bool shell_ready() {
  return g_shell->main_window() != nullptr && loaded("appshell://localhost/index.html");
}

void back_to_start_page() {
  if (!loaded("appshell://localhost/index.html"))
    load("appshell://localhost/index.html");
}

// A one-page HTTP server on a loopback port, for "a page of another origin".
class LoopbackPage {
 public:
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
        if (c < 0 || stop_) {
          if (c >= 0)
            close(c);
          return;
        }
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
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ---- The main window ---------------------------------------------------------------

TEST(WindowFit, SizeAndPositionOnThisScreen) {
  // 1920 x 1080: 1360 x 860, centred by the platform (no second centring). 1440 x 900: 94 % of
  // the work area (1353.6 x 846, whole pixels in GTK) and centred again.
  const char* screen = std::getenv("ZAVO_TEST_SCREEN");
  const bool small = screen && std::string(screen) == "1440x900";
  const int want_w = small ? 1354 : 1360, want_h = small ? 846 : 860;
  const int want_x = small ? (1440 - 1354) / 2 : (1920 - 1360) / 2;
  const int want_y = small ? (900 - 846) / 2 : (1080 - 860) / 2;
  int w = 0, h = 0, x = -1, y = -1;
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
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window()));
  EXPECT_GE(gdk_window_get_width(gdk), 380);
  EXPECT_GE(gdk_window_get_height(gdk), 600);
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
  cairo_surface_write_to_png(shot.surface, "window_test_start_page.png");
  cairo_surface_flush(shot.surface);
  const unsigned char* data = cairo_image_surface_get_data(shot.surface);
  const int stride = cairo_image_surface_get_stride(shot.surface);
  std::set<uint32_t> colours;
  for (int row = 0; row < cairo_image_surface_get_height(shot.surface); row += 3) {
    const auto* line = reinterpret_cast<const uint32_t*>(data + row * stride);
    for (int col = 0; col < cairo_image_surface_get_width(shot.surface); col += 3) {
      colours.insert(line[col]);
    }
  }
  EXPECT_GT(colours.size(), 4u) << "the page looks blank";
  cairo_surface_destroy(shot.surface);
}

TEST(Page, InjectedInlineScriptDoesNotRun) {
  back_to_start_page();
  eval(
      "window.__violations = 0;"
      "document.addEventListener('securitypolicyviolation', () => window.__violations++);"
      "const s = document.createElement('script');"
      "s.textContent = 'window.__inlineRan = true';"
      "document.body.append(s); 'ok'");
  spin_for(300);
  EXPECT_EQ(eval("String(window.__inlineRan)"), "undefined");
  EXPECT_EQ(eval("String(window.__violations > 0)"), "true");
  // eval is blocked as well (no 'unsafe-eval').
  EXPECT_EQ(
      eval("(() => { try { window.eval('1'); return 'ran'; } catch (e) { return e.name; } })()"),
      "EvalError");
}

TEST(Page, UnknownPathServesTheStartPage) {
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
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{url});
  EXPECT_EQ(invoke(quote("open_payment"), "{url: 'https://billing.stripe.com/p/session/x'}"),
            "resolved null");
}

TEST(Bridge, OpenPaymentWithABadAddressRejectsWithTheText) {
  back_to_start_page();
  g_opener->clear();
  for (const char* url : {"https://evil.example/pay", "http://checkout.stripe.com/c/pay",
                          "https://checkout.stripe.com/", "https://checkout.stripe.com/c pay",
                          "https://CHECKOUT.stripe.com/c"}) {
    EXPECT_EQ(invoke(quote("open_payment"), std::string("{url: '") + url + "'}"),
              "rejected string That payment address is not allowed.")
        << url;
  }
  EXPECT_TRUE(g_opener->opened().empty());
}

TEST(Bridge, ArgumentErrorsRejectWithAString) {
  back_to_start_page();
  const std::string number = invoke(quote("open_payment"), "{url: 5}");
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
  auto call = start_async(invoke_body(quote("google_sign_in"), "{url: " + quote(url) + "}"));
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 10000))
      << "the browser was not asked to open the address";
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{url});
  std::string status;
  std::thread browser([&] { status = visit_loopback("/?code=abc%2F123&state=x"); });
  while (!call->done) {
    spin_for(20);
  }
  browser.join();
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
  EXPECT_EQ(call->error, "");
  EXPECT_EQ(call->value, "resolved \"/?code=abc%2F123&state=x\"");
}

TEST(Bridge, CancelStopsAPendingGoogleSignIn) {
  back_to_start_page();
  g_opener->clear();
  const std::string url = "https://abcd.supabase.co/auth/v1/authorize?provider=google";
  auto call = start_async(invoke_body(quote("google_sign_in"), "{url: " + quote(url) + "}"));
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 10000));
  EXPECT_EQ(invoke(quote("cancel_google_sign_in"), "{}"), "resolved null");
  ASSERT_TRUE(spin_until([&] { return call->done; }, 5000));
  EXPECT_EQ(call->value, "rejected string Google sign-in was cancelled.");
}

TEST(Bridge, ThePageCannotReachTheHandlerDirectly) {
  back_to_start_page();
  EXPECT_EQ(eval("typeof window.webkit"), "undefined");
  EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__.invoke"), "function");
  EXPECT_EQ(eval("String(Object.isFrozen(window.__DESKTOP_SHELL__))"), "true");
}

TEST(Bridge, NoShellObjectOnAnotherOrigin) {
  load("about:blank", /*unchecked=*/true);
  EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__"), "undefined");
  EXPECT_EQ(eval("typeof window.webkit"), "undefined");
  {
    LoopbackPage page;
    load(page.url(), /*unchecked=*/true);
    EXPECT_EQ(eval("document.title"), "other");
    EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__"), "undefined");
    EXPECT_EQ(eval("typeof window.webkit"), "undefined");
  }
  load("appshell://localhost/index.html");
  EXPECT_EQ(eval("typeof window.__DESKTOP_SHELL__"), "object");
}

TEST(Navigation, TheMainFrameStaysOnTheAppOrigin) {
  back_to_start_page();
  g_opener->clear();
  eval("location.href = 'https://example.com/elsewhere'; 'ok'");
  spin_for(500);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
  EXPECT_TRUE(g_opener->opened().empty());
  eval("location.href = 'about:blank'; 'ok'");
  spin_for(300);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
}

TEST(Navigation, ALinkToAnotherOriginOpensInTheBrowser) {
  back_to_start_page();
  g_opener->clear();
  eval(
      "const a = document.createElement('a'); a.href = 'https://example.com/help';"
      "a.textContent = 'help'; document.body.append(a); a.click(); a.remove(); 'ok'");
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 3000));
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{"https://example.com/help"});
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "appshell://localhost/index.html");
  g_opener->clear();
  eval(
      "const b = document.createElement('a'); b.href = 'mailto:office@example.com';"
      "b.target = '_blank'; document.body.append(b); b.click(); b.remove(); 'ok'");
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 3000));
  EXPECT_EQ(g_opener->opened(), std::vector<std::string>{"mailto:office@example.com"});
}

// ---- Window lifecycle and menu ---------------------------------------------------

TEST(Menu, BarHoldsTheLinuxItems) {
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(window()));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  ASSERT_NE(children, nullptr);
  ASSERT_TRUE(GTK_IS_MENU_BAR(children->data));
  std::vector<std::string> titles;
  GList* menus = gtk_container_get_children(GTK_CONTAINER(children->data));
  for (GList* m = menus; m; m = m->next)
    titles.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(m->data)));
  g_list_free(menus);
  g_list_free(children);
  EXPECT_EQ(titles, (std::vector<std::string>{"ZAVO ONE", "File", "Edit", "View", "Window"}));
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
  spin_for(2500);
  const int after = std::stoi(eval("String(window.__ticks)"));
  EXPECT_GT(after, before) << "the page's timer stopped while hidden";
  EXPECT_EQ(eval("document.visibilityState"), "hidden");
}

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
  auto launch_again = [] {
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
    EXPECT_TRUE(spin_until([&] { return (exited = status != -1); }, 10000));
    EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the second launch found no running instance (status " << status << ")";
    return exited;
  };
  ASSERT_TRUE(launch_again());
  ASSERT_TRUE(spin_until([] { return gtk_widget_get_visible(GTK_WIDGET(window())); }, 5000));
  int w = 0, h = 0;
  gtk_window_get_size(window(), &w, &h);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(h, h0);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), page);
  EXPECT_EQ(eval("String(window.__ticks > 0)"), "true");  // the same page, still running
  spin_until([] { return eval("document.visibilityState") == "visible"; }, 3000);
  EXPECT_EQ(eval("document.visibilityState"), "visible");

  // Reopening while the window is visible changes nothing.
  int x0 = 0, y0 = 0;
  gtk_window_get_position(window(), &x0, &y0);
  ASSERT_TRUE(launch_again());
  spin_for(300);
  int x = 0, y = 0;
  gtk_window_get_position(window(), &x, &y);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window())));
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
}

// Last: Quit from the menu ends the event loop even while the window is hidden.
TEST(Quit, EndsTheLoopWhileTheWindowIsHidden) {
  main_window().request_close();
  ASSERT_TRUE(spin_until([] { return !gtk_widget_get_visible(GTK_WIDGET(window())); }, 3000));
  g_timeout_add(
      200,
      [](gpointer) {
        g_action_group_activate_action(G_ACTION_GROUP(g_shell->application()), "quit", nullptr);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  guint guard = g_timeout_add(
      10000,
      [](gpointer) {
        ADD_FAILURE() << "Quit did not end the loop";
        g_application_quit(G_APPLICATION(g_shell->application()));
        return G_SOURCE_REMOVE;
      },
      nullptr);
  const int status = g_shell->run();
  g_source_remove(guard);
  EXPECT_EQ(status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--secondary") {
    GApplication* app = g_application_new(argv[2], G_APPLICATION_DEFAULT_FLAGS);
    static bool activated_here = false;  // only when no instance was running
    g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication*) { activated_here = true; }),
                     nullptr);
    const int status = g_application_run(app, 0, nullptr);
    g_object_unref(app);
    return activated_here ? 3 : status;
  }
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "window_test needs a display (run it under xvfb-run)\n");
    return 1;
  }
  char self[4096] = {};
  g_self = realpath("/proc/self/exe", self) ? self : argv[0];
  g_application_id = "com.zavo.darnu.windowtest.p" + std::to_string(getpid());
  const zavo::app::AppContext context = zavo::app::build_context();
  g_opener = std::make_shared<RecordingOpener>();
  ShellApp shell(context, {g_opener, g_application_id});
  g_shell = &shell;
  if (const auto problem = zavo::test::open_shell(shell, shell_ready)) {
    std::fprintf(stderr, "window_test: %s\n", problem->c_str());
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  g_shell = nullptr;
  return result;
}
