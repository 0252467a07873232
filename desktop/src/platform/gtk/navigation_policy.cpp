/*
 * Answers WebKit's decide-policy signal for a view. Navigation and new-window requests pass
 * through decide(), which turns the address, its cause and the app origin into use, ignore or
 * download; responses are judged in the signal handler by MIME type alone. The handler returns
 * TRUE once it has settled a decision and FALSE to leave it to WebKit's default. The one state
 * that changes between calls is the address set by allow_once().
 */
#include "platform/gtk/navigation_policy.hpp"

#include "app/navigation_rules.hpp"

namespace zavo::platform::gtk {

NavigationPolicy::NavigationPolicy(std::string app_origin, std::shared_ptr<core::Opener> opener)
    : app_origin_(std::move(app_origin)), opener_(std::move(opener)) {}

void NavigationPolicy::attach(WebKitWebView* view) {
  // The signal keeps a bare pointer to this object, so the policy must outlive the connection.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
}

NavigationPolicy::Decision NavigationPolicy::decide(WebKitNavigationAction* action,
                                                    bool new_window) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri == nullptr) {
    return Decision::kIgnore;
  }
  // An empty string means no pass is set. The pass is cleared before use, so a second load of the
  // same address meets the normal rules; a new-window request neither uses nor spends it.
  if (!allowed_once_.empty() && allowed_once_ == uri && !new_window) {
    allowed_once_.clear();
    return Decision::kUse;
  }
  const app::NavigationCause cause{
      .link_clicked = webkit_navigation_action_get_navigation_type(action) ==
                      WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
      .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE,
  };
  switch (app::decide_navigation(uri, cause, app_origin_)) {
    case app::NavigationVerdict::kAllow:
      return new_window ? Decision::kIgnore : Decision::kUse;
    // Unlike the allow and download cases, this one ignores new_window, so a link that asks for
    // its own window can still reach the browser.
    case app::NavigationVerdict::kOpenInBrowser:
      (void)core::open_in_browser(*opener_, uri);  // nothing to show on failure
      return Decision::kIgnore;
    case app::NavigationVerdict::kDownload:
      // Saved, with or without a download name, so that no blob document replaces the page.
      return new_window ? Decision::kIgnore : Decision::kDownload;
    case app::NavigationVerdict::kRefuse:
      return Decision::kIgnore;
  }
  return Decision::kIgnore;
}

gboolean NavigationPolicy::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  auto* policy = static_cast<NavigationPolicy*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    // Both types carry a navigation policy decision, so the cast below holds for either.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      switch (policy->decide(action, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)) {
        case Decision::kUse:
          webkit_policy_decision_use(decision);
          break;
        case Decision::kIgnore:
          webkit_policy_decision_ignore(decision);
          break;
        case Decision::kDownload:
          webkit_policy_decision_download(decision);
          break;
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // A response the view cannot show is dropped; downloads come only from links (see
      // downloads.hpp).
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace zavo::platform::gtk
