// The application menu as data, mapped to what exists on Linux. macOS-only items
// (Services, Hide ZAVO ONE, Hide Others) and the empty Help menu have no counterpart and are left
// out; the platform layer turns this model into a GTK menu bar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zavo::app {

enum class MenuAction {
  kSeparator,
  kAbout,
  kQuit,
  kCloseWindow,
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kSelectAll,
  kToggleFullScreen,
  kMinimize,
  kZoom,
};

struct MenuItem {
  MenuAction action;
  std::string label;        // the shown text; "&" marks the mnemonic
  std::string accelerator;  // GTK accelerator syntax, empty for none
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// The menus in order, for the application named app_name.
std::vector<Menu> application_menu(std::string_view app_name);

// The "&" mnemonic marker in GTK syntax: "&x" -> "_x", "&&" -> "&", "_" -> "__".
std::string gtk_mnemonic_label(std::string_view label);

// An application name inside a label: "&" doubled so that it shows.
std::string escape_ampersands(std::string_view name);

}  // namespace zavo::app
