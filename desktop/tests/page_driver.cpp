#include "page_driver.hpp"

#include <chrono>

namespace zavo::test {
namespace {

std::string value_text(JSCValue* value) {
  if (value == nullptr || jsc_value_is_undefined(value))
    return "undefined";
  char* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// Fills the result of an evaluation and releases the caller's hold on it.
void settle(std::shared_ptr<JsResult>* result, JSCValue* value, GError* error) {
  if (error) {
    (*result)->error = error->message;
    g_error_free(error);
  } else {
    (*result)->value = value_text(value);
  }
  if (value)
    g_object_unref(value);
  (*result)->done = true;
  delete result;
}

JsResult wait_for(const std::shared_ptr<JsResult>& result) {
  if (!spin_until([&] { return result->done; }))
    return JsResult{true, "", "the page did not answer in time"};
  return *result;
}

}  // namespace

void spin_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

bool spin_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
  return true;
}

JsResult evaluate(WebKitWebView* view, const std::string& script) {
  auto result = std::make_shared<JsResult>();
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), res, &error);
        settle(static_cast<std::shared_ptr<JsResult>*>(data), value, error);
      },
      new std::shared_ptr<JsResult>(result));
  return wait_for(result);
}

std::shared_ptr<JsResult> start_async(WebKitWebView* view, const std::string& body) {
  auto result = std::make_shared<JsResult>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), res, &error);
        settle(static_cast<std::shared_ptr<JsResult>*>(data), value, error);
      },
      new std::shared_ptr<JsResult>(result));
  return result;
}

JsResult await_async(WebKitWebView* view, const std::string& body) {
  return wait_for(start_async(view, body));
}

std::optional<std::string> open_shell(platform::gtk::ShellApp& shell,
                                      const std::function<bool()>& ready) {
  std::string error;
  if (!shell.register_application(error))
    return "could not register: " + error;
  g_application_activate(G_APPLICATION(shell.application()));
  if (!spin_until(ready, 30000))
    return std::string("the shell did not get ready in time");
  return std::nullopt;
}

}  // namespace zavo::test
