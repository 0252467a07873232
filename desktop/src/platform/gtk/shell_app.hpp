// The application: GtkApplication (single instance through D-Bus), the main window created on
// the first activation, and the reopen handler on every later one.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "app/context.hpp"
#include "core/commands.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/shell.hpp"

namespace zavo::platform::gtk {

class ShellApp {
 public:
  ShellApp(const app::AppContext& context, ShellServices services);
  ~ShellApp();
  ShellApp(const ShellApp&) = delete;
  ShellApp& operator=(const ShellApp&) = delete;

  // Registers the application (with the session bus when there is one). False with a message
  // when that fails.
  bool register_application(std::string& error);
  // Runs the event loop until Quit (the shipped program).
  int run();

  GtkApplication* application() const { return app_; }
  // The main window once the application has been activated, else null.
  MainWindow* main_window() const { return window_.get(); }

 private:
  static void on_activate(GApplication* app, gpointer self);

  app::AppContext context_;
  ShellServices services_;
  std::shared_ptr<const core::CommandDispatcher> dispatcher_;
  GtkApplication* app_ = nullptr;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace zavo::platform::gtk
