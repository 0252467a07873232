// The shell as zavo-one runs it (context thread, GTK application, window, web view, embedded
// assets), plus one report for the benchmark: once the start page has painted, prints one line
//   {"time_origin": <epoch ms>, "first_contentful_paint": <ms after time origin or null>,
//    "painted": <ms after time origin: the second animation frame after the load event>}
// then keeps running until it is killed, so that its memory can be measured from outside.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/context.hpp"
#include "app/context_thread.hpp"
#include "core/browser_opener.hpp"
#include "platform/gtk/shell_app.hpp"

namespace {

zavo::platform::gtk::ShellApp* g_shell = nullptr;
bool g_reported = false;

constexpr const char* kReport = R"JS(
  if (document.readyState !== 'complete') {
    await new Promise((resolve) => addEventListener('load', resolve, { once: true }));
  }
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const painted = performance.now();
  const fcp = await new Promise((resolve) => {
    const find = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
    if (find()) return resolve(find());
    new PerformanceObserver((list, observer) => {
      const entry = list.getEntries().find((e) => e.name === 'first-contentful-paint');
      if (entry) { observer.disconnect(); resolve(entry); }
    }).observe({ type: 'paint', buffered: true });
    setTimeout(() => resolve(find() ?? null), 30000);
  });
  return JSON.stringify({
    time_origin: performance.timeOrigin,
    first_contentful_paint: fcp ? fcp.startTime : null,
    painted,
  });
)JS";

void report(WebKitWebView* view) {
  webkit_web_view_call_async_javascript_function(
      view, kReport, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        char* text = value ? jsc_value_to_string(value) : nullptr;
        if (error) {
          std::printf("{\"error\": \"%s\"}\n", error->message);
          g_error_free(error);
        } else {
          std::printf("%s\n", text ? text : "{}");
        }
        std::fflush(stdout);
        g_free(text);
        if (value) g_object_unref(value);
      },
      nullptr);
}

gboolean wait_for_window(gpointer) {
  auto* window = g_shell->main_window();
  if (window == nullptr) return G_SOURCE_CONTINUE;
  // Ask once the start page has finished loading (an earlier call dies with the navigation).
  g_signal_connect(window->view(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED && !g_reported) {
                       g_reported = true;
                       report(view);
                     }
                   }),
                   nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  std::optional<zavo::app::AppContext> context;
  zavo::app::run_on_thread_or_exit(zavo::app::kContextThreadStack,
                                   [&context] { context = zavo::app::build_context(); });
  if (!gtk_init_check(nullptr, nullptr)) return 101;
  zavo::platform::gtk::ShellApp shell(
      *context, {std::make_shared<zavo::core::ProgramOpener>(), "com.zavo.darnu.bench"});
  g_shell = &shell;
  std::string error;
  if (!shell.register_application(error)) return 101;
  g_timeout_add(1, wait_for_window, nullptr);
  return shell.run();
}
