#include "platform/gtk/main_window.hpp"

#include <cmath>

#include "core/graphics_device.hpp"
#include "core/window_fit.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/menu.hpp"
#include "platform/gtk/scheme_handler.hpp"

namespace zavo::platform::gtk {
namespace {

GdkPixbuf* pixbuf_from_png(std::string_view png) {
  if (png.empty())
    return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr)
    return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf)
      g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

WebKitWebContext* shell_web_context(const app::AppContext& context) {
  static WebKitWebContext* web_context = [&] {
    WebKitWebContext* c = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(c, TRUE);
    webkit_web_context_set_cache_model(c, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    if (!context.dev_server) {
      auto serve = std::make_shared<assets::ServeContext>();
      serve->table = context.assets;
      serve->base = context.csp;
      serve->global_script_hashes = context.global_script_hashes;
      serve->decoded = std::make_shared<assets::DecodedCache>(*context.assets);
      register_app_scheme(c, std::move(serve));
    }
    return c;
  }();
  return web_context;
}

MainWindow::MainWindow(GtkApplication* app, const app::AppContext& context,
                       std::shared_ptr<core::Opener> opener,
                       std::shared_ptr<const core::CommandDispatcher> dispatcher)
    : context_(context), app_(app) {
  const app::WindowConfig& config = context_.window;
  // Forced dark: the web view follows GTK's theme, so the page prefers a dark colour scheme.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               config.dark ? TRUE : FALSE, nullptr);

  window_ = GTK_WINDOW(app ? gtk_application_window_new(app) : gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(window_);
  const std::string title(config.title);
  gtk_window_set_title(window_, title.c_str());
  gtk_widget_set_name(GTK_WIDGET(window_), std::string(config.label).c_str());
  gtk_window_set_role(window_, std::string(config.label).c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorated);
  gtk_window_set_position(window_, config.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (GdkPixbuf* icon = pixbuf_from_png(context_.window_icon_png)) {
    gtk_window_set_icon(window_, icon);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  view_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell_web_context(context_),
                                   "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // Without a GPU, compositing is drawn on the CPU: it delays the first frame and costs tens of
  // megabytes, and the console needs no 3D.
  if (!core::has_gpu_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GdkRGBA black{0.0, 0.0, 0.0, 1.0};
  webkit_web_view_set_background_color(view_, &black);

  install_bridge(view_, manager, context_, std::move(dispatcher));
  navigation_ = std::make_unique<NavigationPolicy>(context_.app_origin, std::move(opener));
  navigation_->attach(view_);
  downloads_ = std::make_unique<DownloadPolicy>(context_.app_origin, view_);

  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(window_, accelerators);
  GtkWidget* menu_bar = build_menu_bar(*this, app, accelerators);
  g_object_unref(accelerators);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(box), menu_bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);

  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), nullptr);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
}

MainWindow::~MainWindow() {
  downloads_.reset();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
}

void MainWindow::show_and_load() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
  // Keys go to the page from the start, as in a browser.
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, context_.start_url.c_str());
}

void MainWindow::fit_to_screen() {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk_window == nullptr)
    return;
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  GdkMonitor* monitor = display ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
  if (monitor == nullptr)
    return;
  // GDK reports the work area in logical points already (physical pixels ÷ scale factor).
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  const std::optional<core::Size> fitted =
      core::fit_to_work_area(core::Size{double(area.width), double(area.height)},
                             core::Size{double(width), double(height)});
  if (!fitted)
    return;
  const int new_width = static_cast<int>(std::lround(fitted->width));
  const int new_height = static_cast<int>(std::lround(fitted->height));
  gtk_window_resize(window_, new_width, new_height);
  // Centre on the monitor's work area.
  gtk_window_move(window_, area.x + (area.width - new_width) / 2,
                  area.y + (area.height - new_height) / 2);
}

void MainWindow::reopen() {
  if (gtk_widget_get_visible(GTK_WIDGET(window_)) && !iconified_)
    return;
  // Presenting alone does not map a minimised window again.
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

bool MainWindow::reopen_reachable() const {
  if (app_ == nullptr)
    return false;
  // Registered on the session bus as the running instance: a second launch finds it there.
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_));
  return bus != nullptr && !g_dbus_connection_is_closed(bus);
}

void MainWindow::request_close() {
  gtk_window_close(window_);
}

void MainWindow::toggle_full_screen() {
  if (full_screen_) {
    gtk_window_unfullscreen(window_);
  } else {
    gtk_window_fullscreen(window_);
  }
}

void MainWindow::minimize() {
  gtk_window_iconify(window_);
}

void MainWindow::toggle_maximized() {
  if (maximized_) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

gboolean MainWindow::on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  // The page sees every key before the menu's accelerators (GtkWindow's own handler runs them
  // first). WebKit answers in two passes: the first hands the key to the web process and reports
  // it handled; a key the page leaves alone comes back through this handler, and then the view
  // declines it.
  GtkWindow* window = GTK_WINDOW(widget);
  if (gtk_window_propagate_key_event(window, event))
    return TRUE;
  if (gtk_window_activate_key(window, event))
    return TRUE;
  // The rest of GtkWindow's handling; never GtkWindow's handler itself, which would give the key
  // to the view again and start the two passes over.
  gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

gboolean MainWindow::on_delete(GtkWidget* widget, GdkEvent*, gpointer self) {
  // The close handler: cancel the close, hide instead; the page keeps running. A window that no
  // second launch could show again would leave a process nobody can reach: closing it quits.
  auto* w = static_cast<MainWindow*>(self);
  gtk_widget_hide(widget);
  if (w->app_ != nullptr && !w->reopen_reachable())
    g_application_quit(G_APPLICATION(w->app_));
  return TRUE;
}

gboolean MainWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* w = static_cast<MainWindow*>(self);
  w->full_screen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  w->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  w->iconified_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  return FALSE;
}

}  // namespace zavo::platform::gtk
