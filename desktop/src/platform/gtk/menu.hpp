// The application menu as a GTK menu bar, with the items that exist on Linux.
#pragma once

#include <gtk/gtk.h>

namespace zavo::platform::gtk {

class MainWindow;

// Adds the application actions ("app.about", "app.quit", "app.close-window", ...) to app, when
// given, and returns the menu bar for the window. Quit ends the process even while the window is
// hidden.
GtkWidget* build_menu_bar(MainWindow& window, GtkApplication* app, GtkAccelGroup* accelerators);

}  // namespace zavo::platform::gtk
