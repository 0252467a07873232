// The main window "main": a GTK window with the menu bar and the web view, forced dark, fitted to
// the screen once at start-up. Closing hides it while a second launch can show it again, and quits
// otherwise. Keys reach the page before the menu.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/context.hpp"
#include "core/browser_opener.hpp"
#include "core/commands.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/navigation_policy.hpp"

namespace zavo::platform::gtk {

class MainWindow {
 public:
  // Creates the window and its web view (not yet shown). app may be null in tests.
  MainWindow(GtkApplication* app, const app::AppContext& context,
             std::shared_ptr<core::Opener> opener,
             std::shared_ptr<const core::CommandDispatcher> dispatcher);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  NavigationPolicy& navigation() { return *navigation_; }
  const app::AppContext& context() const { return context_; }

  // Shows the window (centred by GTK) and loads the start page.
  void show_and_load();
  // fit_main_window: at most 94 % of the monitor's work area, never below 380 × 600;
  // resized and centred only when the size changes. Every failure is ignored.
  void fit_to_screen();
  // The reopen handler: shows and focuses the window when it is hidden or minimised.
  void reopen();

  // Menu operations.
  void request_close();  // the close request: hides, or quits (see reopen_reachable)
  void toggle_full_screen();
  void minimize();
  void toggle_maximized();

 private:
  // True when a second launch reaches this process (the application is registered on the session
  // bus), so a hidden window can come back.
  bool reopen_reachable() const;

  static gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);

  app::AppContext context_;
  GtkApplication* app_ = nullptr;  // null in tests without an application
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<NavigationPolicy> navigation_;
  std::unique_ptr<DownloadPolicy> downloads_;
  bool full_screen_ = false;
  bool maximized_ = false;
  bool iconified_ = false;
};

// The process's one web context: sandboxed web process, the app scheme registered once.
WebKitWebContext* shell_web_context(const app::AppContext& context);

}  // namespace zavo::platform::gtk
