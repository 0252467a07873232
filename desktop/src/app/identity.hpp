// The application's identity and the main window's configuration, fixed at build time.
#pragma once

#include <string_view>

namespace zavo::app {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::string_view description;
  std::string_view dev_server_url;
};

struct WindowConfig {
  std::string_view label;
  std::string_view url;  // relative to the app origin
  std::string_view title;
  int width;  // logical points
  int height;
  int min_width;
  int min_height;
  bool centred;
  bool dark;
  bool resizable;
  bool decorated;
  bool visible;
  bool focused;
  bool file_drop;
};

const Identity& identity();
const WindowConfig& main_window_config();

// The start page's address: the app origin + "/" + the window's url, or the development server.
std::string_view start_url(bool dev_server);

}  // namespace zavo::app
