/*
 * Builds the application's menus as plain data and converts label text to GTK's mnemonic syntax.
 * Labels use "&" as the marker, so the application name is escaped before it is joined to one;
 * gtk_mnemonic_label undoes that doubling while turning single markers into underscores.
 */
#include "app/menu_model.hpp"

namespace zavo::app {

std::string escape_ampersands(std::string_view name) {
  std::string out;
  for (char c : name) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// One pass, left to right: "Cu&t" gives "Cu_t" and "A&&B" gives "A&B".
std::string gtk_mnemonic_label(std::string_view label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == '&') {
      // The bounds test comes first, so a final "&" takes the other branch and becomes "_".
      if (i + 1 < label.size() && label[i + 1] == '&') {
        out += '&';
        ++i;
      } else {
        out += '_';
      }
    } else if (c == '_') {
      // GTK would read a single underscore as a marker, so a literal one is doubled.
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<Menu> application_menu(std::string_view app_name) {
  const std::string name = escape_ampersands(app_name);
  const MenuItem sep{MenuAction::kSeparator, "", ""};
  const MenuItem close{MenuAction::kCloseWindow, "C&lose Window", "<Control>w"};
  return {
      {std::string(app_name),
       {
           {MenuAction::kAbout, "About " + name, ""},
           sep,
           {MenuAction::kQuit, "Quit " + name, "<Control>q"},
       }},
      {"File", {close}},
      {"Edit",
       {
           {MenuAction::kUndo, "Undo", "<Control>z"},
           {MenuAction::kRedo, "Redo", "<Control><Shift>z"},
           sep,
           {MenuAction::kCut, "Cu&t", "<Control>x"},
           {MenuAction::kCopy, "&Copy", "<Control>c"},
           {MenuAction::kPaste, "&Paste", "<Control>v"},
           {MenuAction::kSelectAll, "Select &All", "<Control>a"},
       }},
      {"View", {{MenuAction::kToggleFullScreen, "Toggle Full Screen", "F11"}}},
      {"Window",
       {
           {MenuAction::kMinimize, "&Minimize", "<Control>m"},
           {MenuAction::kZoom, "Zoom", ""},
           sep,
           close,
       }},
  };
}

}  // namespace zavo::app
