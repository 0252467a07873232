/*
 * Gathers the build settings, the asset tables and the fixed identity into one AppContext value.
 * Order matters: csp is computed from csp_settings, and app_origin, start_url and the final check
 * read dev_server, so those two are set first.
 */
#include "app/context.hpp"

#include <stdexcept>

#include "app/build_config.hpp"

namespace zavo::app {

AppContext build_context() {
  AppContext ctx;
  ctx.identity = identity();
  ctx.window = main_window_config();
  ctx.csp_settings = assets::CspSettings{
      .api_origin = std::string(build_config::kApiOrigin),
      .auth_domain = std::string(build_config::kAuthDomain),
      .font_style_origin = std::string(build_config::kFontStyleOrigin),
      .font_file_origin = std::string(build_config::kFontFileOrigin),
      .bridge_origins = {},
  };
  ctx.csp = assets::base_directives(ctx.csp_settings);
  ctx.assets = &assets::embedded_assets();
  ctx.injected_scripts = assets::injected_scripts();
  ctx.global_script_hashes = assets::global_script_hashes();
  ctx.window_icon_png = assets::window_icon_png();
  ctx.dev_server = build_config::kDevServer;
  ctx.app_origin = ctx.dev_server ? "http://127.0.0.1:5173" : "appshell://localhost";
  ctx.start_url = std::string(start_url(ctx.dev_server));
  ctx.auth_domain = std::string(build_config::kAuthDomain);
  // Filled by position: the checkout host comes first, then the billing portal.
  ctx.payment_hosts = {std::string(build_config::kPaymentHosts[0]),
                       std::string(build_config::kPaymentHosts[1]),
                       std::string(build_config::kPaymentStandInOrigin)};
  // The development server delivers its own start page, so only the embedded case needs this
  // entry. Under run_on_thread the exception becomes BuilderPanicked and its text is dropped.
  if (!ctx.dev_server && ctx.assets->find("/index.html") == nullptr) {
    throw std::runtime_error("the embedded asset table has no /index.html");
  }
  return ctx;
}

}  // namespace zavo::app
