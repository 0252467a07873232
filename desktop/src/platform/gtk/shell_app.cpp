#include "platform/gtk/shell_app.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zavo::platform::gtk {

ShellApp::ShellApp(const app::AppContext& context, ShellServices services)
    : context_(context), services_(std::move(services)) {
  core::CommandServices commands{
      .opener = services_.opener,
      .payment_hosts = core::PaymentHosts{context_.payment_hosts[0], context_.payment_hosts[1]},
      .auth_domain = context_.auth_domain,
      .receiver = core::ReceiverSettings{},
  };
  dispatcher_ = std::make_shared<const core::CommandDispatcher>(std::move(commands));
  app_ = gtk_application_new(services_.application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
}

ShellApp::~ShellApp() {
  window_.reset();
  g_signal_handlers_disconnect_by_data(app_, this);
  g_object_unref(app_);
}

bool ShellApp::register_application(std::string& error) {
  GError* e = nullptr;
  if (!g_application_register(G_APPLICATION(app_), nullptr, &e)) {
    error = e ? e->message : "the application could not be registered";
    g_clear_error(&e);
    return false;
  }
  return true;
}

int ShellApp::run() { return g_application_run(G_APPLICATION(app_), 0, nullptr); }

void ShellApp::on_activate(GApplication*, gpointer self) {
  auto* shell = static_cast<ShellApp*>(self);
  if (shell->window_) {
    // A second launch of the application while it runs: the Linux counterpart of the Dock's
    // reopen event.
    shell->window_->reopen();
    return;
  }
  try {
    shell->window_ = std::make_unique<MainWindow>(shell->app_, shell->context_,
                                                  shell->services_.opener, shell->dispatcher_);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Failed to setup app: %s\n", e.what());
    std::exit(101);
  }
  shell->window_->show_and_load();
  // The start-up hook, right after the window has been created.
  shell->window_->fit_to_screen();
}

int run_shell(const app::AppContext& context, ShellServices services) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "ZAVO ONE could not start: cannot open the display\n");
    return 101;
  }
  ShellApp shell(context, std::move(services));
  std::string error;
  if (!shell.register_application(error)) {
    std::fprintf(stderr, "ZAVO ONE could not start: %s\n", error.c_str());
    return 101;
  }
  return shell.run();
}

}  // namespace zavo::platform::gtk
