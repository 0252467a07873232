#include "platform/gtk/shell_app.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zavo::platform::gtk {

ShellApp::ShellApp(const app::AppContext& context, ShellServices services)
    : context_(context), services_(std::move(services)) {
  core::CommandServices commands{
      .opener = services_.opener,
      .payment_hosts = context_.payment_hosts,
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

int ShellApp::run() {
  return g_application_run(G_APPLICATION(app_), 0, nullptr);
}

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
  // The window's WM_CLASS, by which docks match it to the desktop entry (StartupWMClass). GTK
  // sets the class from the program name while it starts, so ours goes in after that.
  g_set_prgname(services.application_id.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "ZAVO ONE could not start: cannot open the display\n");
    return 101;
  }
  gdk_set_program_class(services.application_id.c_str());
  ShellApp shell(context, std::move(services));
  std::string error;
  if (!shell.register_application(error)) {
    std::fprintf(stderr, "ZAVO ONE could not start: %s\n", error.c_str());
    return 101;
  }
  return shell.run();
}

namespace {

inline constexpr const char* kCouldNotAskToQuit = "ZAVO ONE could not be asked to quit.";

// Asked of the bus itself, so that a bus able to start services never starts a shell only to
// quit it.
bool has_owner(GDBusConnection* bus, const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  if (reply == nullptr)
    return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace

int quit_running_shell(std::string_view application_id) {
  const std::string id(application_id);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr)
    return 0;
  bool asked = false;
  if (has_owner(bus, id)) {
    // A launcher never becomes the running instance itself; registered, it is the running
    // shell's remote and its actions are the running shell's.
    GApplication* remote = g_application_new(id.c_str(), G_APPLICATION_IS_LAUNCHER);
    if (g_application_register(remote, nullptr, nullptr) && g_application_get_is_remote(remote)) {
      g_action_group_activate_action(G_ACTION_GROUP(remote), "quit", nullptr);
      // The activation is sent without waiting for an answer: deliver it before exiting.
      asked = g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    g_object_unref(remote);
  }
  // A shell that ended meanwhile needed no asking.
  const bool failed = !asked && has_owner(bus, id);
  g_object_unref(bus);
  if (failed) {
    std::fprintf(stderr, "%s\n", kCouldNotAskToQuit);
    return 1;
  }
  return 0;
}

}  // namespace zavo::platform::gtk
