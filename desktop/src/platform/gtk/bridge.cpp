/*
 * Connects the page's script calls to the command dispatcher and carries the answers back. A
 * message is checked against the view's current address, split into a name and an argument text,
 * and dispatched. The callback wraps the outcome in a PendingReply, which answer_now delivers on
 * the main thread and then frees. Since that releases references taken before dispatch, the
 * dispatcher has to call back exactly once per message.
 */
#include "platform/gtk/bridge.hpp"

#include <string_view>
#include <utility>

#include "app/navigation_rules.hpp"

namespace zavo::platform::gtk {
namespace {

inline constexpr const char* kNotAllowed = "The shell's commands are not available on this page.";
inline constexpr const char* kBadMessage = "The shell could not read that command.";

// Belongs to the signal connection and is deleted with its closure. The view is borrowed, so it
// has to outlive the connection.
struct BridgeState {
  WebKitWebView* view;
  std::string app_origin;
  std::shared_ptr<const core::CommandDispatcher> dispatcher;
};

// One pending answer: the reply handle and the JavaScript context to build the value in (a value
// made in another context crashes the UI process, see notes/platform-facts.md).
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;
  core::CommandReply answer;
};

// Takes over p together with the references to reply and js that on_message added, so p must not
// be used afterwards.
void answer_now(PendingReply* p) {
  if (auto* ok = std::get_if<core::CommandResult>(&p->answer)) {
    // The JSON text travels as a string; the page half parses it.
    JSCValue* value = jsc_value_new_string(p->js, ok->json.c_str());
    webkit_script_message_reply_return_value(p->reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(
        p->reply, std::get<core::Failure>(p->answer).text.c_str());
  }
  webkit_script_message_reply_unref(p->reply);
  g_object_unref(p->js);
  delete p;
}

gboolean answer_on_main(gpointer data) {
  answer_now(static_cast<PendingReply*>(data));
  return G_SOURCE_REMOVE;
}

// Gives an empty string when the property is missing or not a string: args sent as an object
// instead of JSON text reaches the dispatcher as "".
std::string string_property(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::string out;
  if (v != nullptr && jsc_value_is_string(v)) {
    char* text = jsc_value_to_string(v);
    out = text;
    g_free(text);
  }
  if (v != nullptr) g_object_unref(v);
  return out;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* state = static_cast<BridgeState*>(data);
  const char* page = webkit_web_view_get_uri(state->view);
  // Checked per message, since the view may have navigated after the scripts were injected. The
  // address is null while nothing has been loaded.
  if (page == nullptr || !app::is_on_origin(page, state->app_origin)) {
    webkit_script_message_reply_return_error_message(reply, kNotAllowed);
    return TRUE;
  }
  if (!jsc_value_is_object(message)) {
    webkit_script_message_reply_return_error_message(reply, kBadMessage);
    return TRUE;
  }
  const std::string name = string_property(message, "name");
  const std::string args = string_property(message, "args");

  auto* main_context = g_main_context_default();
  // The signal lends reply and the context for the length of this handler, but a worker may answer
  // after it has returned.
  webkit_script_message_reply_ref(reply);
  g_object_ref(jsc_value_get_context(message));
  struct Call {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
  };
  Call call{reply, jsc_value_get_context(message)};
  // open_payment, cancel_google_sign_in and failures answer on this (main) thread before dispatch
  // returns; google_sign_in answers later from its worker, and the answer goes back to the main
  // thread through an idle source.
  state->dispatcher->dispatch(name, args, [call, main_context](core::CommandReply answer) {
    auto* pending = new PendingReply{call.reply, call.js, std::move(answer)};
    if (g_main_context_is_owner(main_context)) {
      answer_now(pending);
    } else {
      // A worker just queues the answer; the WebKit and JavaScript objects in it are used on the
      // main thread.
      g_idle_add(answer_on_main, pending);
    }
  });
  return TRUE;
}

}  // namespace

void install_bridge(WebKitWebView* view, WebKitUserContentManager* manager,
                    const app::AppContext& context,
                    std::shared_ptr<const core::CommandDispatcher> dispatcher) {
  const std::string allow = context.app_origin + "/*";
  const char* allow_list[] = {allow.c_str(), nullptr};
  for (const assets::InjectedScript& script : context.injected_scripts) {
    const std::string source(script.source);
    // The handler is registered in kBridgeWorld alone, so this script has to run there. Under
    // another name it would land in the page's world and not find the handler.
    const bool isolated = script.name == "bridge_isolated";
    WebKitUserScript* user_script =
        isolated ? webkit_user_script_new_for_world(
                       source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow_list,
                       nullptr)
                 : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list,
                                          nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
  }
  auto* state = new BridgeState{view, context.app_origin, std::move(dispatcher)};
  // Connected before the handler is registered, so that no message arrives without a listener. The
  // part after :: has to equal kBridgeHandler.
  g_signal_connect_data(manager, "script-message-with-reply-received::shell",
                        G_CALLBACK(on_message), state,
                        [](gpointer p, GClosure*) { delete static_cast<BridgeState*>(p); },
                        GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler,
                                                                         kBridgeWorld);
}

}  // namespace zavo::platform::gtk
