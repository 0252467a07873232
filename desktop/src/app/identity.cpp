/*
 * Keeps the identity and main window settings as constexpr statics, so the returned references and
 * views stay valid for the whole run.
 */
#include "app/identity.hpp"

namespace zavo::app {

const Identity& identity() {
  static constexpr Identity kIdentity{
      .product_name = "ZAVO ONE",
      .version = "0.8.0",
      .identifier = "com.zavo.darnu",
      .description = "ZAVO ONE",
      .dev_server_url = "http://127.0.0.1:5173/",
  };
  return kIdentity;
}

const WindowConfig& main_window_config() {
  static constexpr WindowConfig kMain{
      .label = "main",
      .url = "index.html",
      .title = "ZAVO ONE",
      .width = 1360,
      .height = 860,
      .min_width = 380,
      .min_height = 600,
      .centred = true,
      .dark = true,
      .resizable = true,
      .decorated = true,
      .visible = true,
      .focused = true,
      .file_drop = true,
  };
  return kMain;
}

std::string_view start_url(bool dev_server) {
  // The embedded address repeats the app_origin set in build_context and the url in kMain, so a
  // change to one needs the others changed too.
  return dev_server ? identity().dev_server_url : "appshell://localhost/index.html";
}

}  // namespace zavo::app
