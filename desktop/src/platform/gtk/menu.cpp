/*
 * Builds the menu bar from the menu model and routes a chosen item to the window, the web view or
 * the application. Bar items and application actions both carry an ItemData and end in perform, so
 * a command does the same whichever way it is started. ItemData keeps bare pointers, so the
 * MainWindow and the application have to stay alive for as long as an item or action can still
 * fire.
 */
#include "platform/gtk/menu.hpp"

#include <string>

#include "app/menu_model.hpp"
#include "platform/gtk/main_window.hpp"

namespace zavo::platform::gtk {
namespace {

struct ItemData {
  MainWindow* window;
  GtkApplication* app;
  app::MenuAction action;
};

void show_about(MainWindow& w) {
  // The product name and the version, nothing else.
  const std::string name(w.context().identity.product_name);
  const std::string version(w.context().identity.version);
  // The arguments are pairs of property name and value: the first null is the value of
  // logo-icon-name, the second ends the list.
  gtk_show_about_dialog(w.window(), "program-name", name.c_str(), "version", version.c_str(),
                        "logo-icon-name", nullptr, nullptr);
}

void perform(MainWindow& w, GtkApplication* app, app::MenuAction action) {
  using app::MenuAction;
  WebKitWebView* view = w.view();
  switch (action) {
    case MenuAction::kSeparator:
      break;
    case MenuAction::kAbout:
      show_about(w);
      break;
    case MenuAction::kQuit:
      // Ends the application directly instead of going through request_close, which may just hide
      // the window. Without an application, Quit does nothing.
      if (app) g_application_quit(G_APPLICATION(app));
      break;
    case MenuAction::kCloseWindow:
      w.request_close();
      break;
    case MenuAction::kUndo:
      // Editing commands act on whatever has the focus or selection inside the page, so the
      // command name is enough.
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
      break;
    case MenuAction::kRedo:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO);
      break;
    case MenuAction::kCut:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT);
      break;
    case MenuAction::kCopy:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY);
      break;
    case MenuAction::kPaste:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
      break;
    case MenuAction::kSelectAll:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case MenuAction::kToggleFullScreen:
      w.toggle_full_screen();
      break;
    case MenuAction::kMinimize:
      w.minimize();
      break;
    case MenuAction::kZoom:
      w.toggle_maximized();
      break;
  }
}

void on_item(GtkMenuItem*, gpointer data) {
  auto* d = static_cast<ItemData*>(data);
  perform(*d->window, d->app, d->action);
}

// Application actions, reachable over D-Bus as well (gapplication action com.zavo.darnu quit).
void add_application_actions(MainWindow& w, GtkApplication* app) {
  struct Entry {
    const char* name;
    app::MenuAction action;
  };
  // Editing commands and Zoom are not in this table, so they cannot be started by action name.
  static constexpr Entry kActions[] = {
      {"about", app::MenuAction::kAbout},
      {"quit", app::MenuAction::kQuit},
      {"close-window", app::MenuAction::kCloseWindow},
      {"toggle-full-screen", app::MenuAction::kToggleFullScreen},
      {"minimize", app::MenuAction::kMinimize},
  };
  for (const Entry& e : kActions) {
    GSimpleAction* action = g_simple_action_new(e.name, nullptr);
    auto* data = new ItemData{&w, app, e.action};
    // The handler owns its ItemData: the last function deletes it once the closure is released,
    // for example after the action has been replaced and freed.
    g_signal_connect_data(
        action, "activate",
        G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer p) {
          auto* d = static_cast<ItemData*>(p);
          perform(*d->window, d->app, d->action);
        }),
        data, [](gpointer p, GClosure*) { delete static_cast<ItemData*>(p); }, GConnectFlags(0));
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
    // The action map holds its own reference.
    g_object_unref(action);
  }
}

}  // namespace

GtkWidget* build_menu_bar(MainWindow& window, GtkApplication* app, GtkAccelGroup* accelerators) {
  // An action added under an existing name replaces the old one, so building a bar for a second
  // window would point these actions at that window.
  if (app) add_application_actions(window, app);
  GtkWidget* bar = gtk_menu_bar_new();
  for (const app::Menu& menu : app::application_menu(window.context().identity.product_name)) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(app::gtk_mnemonic_label(menu.title).c_str());
    GtkWidget* sub = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(sub), accelerators);
    for (const app::MenuItem& item : menu.items) {
      if (item.action == app::MenuAction::kSeparator) {
        gtk_menu_shell_append(GTK_MENU_SHELL(sub), gtk_separator_menu_item_new());
        continue;
      }
      GtkWidget* entry =
          gtk_menu_item_new_with_mnemonic(app::gtk_mnemonic_label(item.label).c_str());
      if (!item.accelerator.empty()) {
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(item.accelerator.c_str(), &key, &mods);
        // The key stays 0 when the text cannot be parsed; the item then works from the menu,
        // without a shortcut.
        if (key != 0) {
          gtk_widget_add_accelerator(entry, "activate", accelerators, key, mods, GTK_ACCEL_VISIBLE);
        }
      }
      auto* data = new ItemData{&window, app, item.action};
      g_signal_connect_data(entry, "activate", G_CALLBACK(on_item), data,
                            [](gpointer p, GClosure*) { delete static_cast<ItemData*>(p); },
                            GConnectFlags(0));
      gtk_menu_shell_append(GTK_MENU_SHELL(sub), entry);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), sub);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  // The bar still has its floating reference, which the container it is packed into takes over.
  return bar;
}

}  // namespace zavo::platform::gtk
