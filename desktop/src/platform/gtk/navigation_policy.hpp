// Keeps the main frame on the app origin: links to https, http or mailto addresses of
// other origins go to the system browser (open_in_browser); every other navigation
// away is refused; no page may open a new window.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/browser_opener.hpp"

namespace zavo::platform::gtk {

class NavigationPolicy {
 public:
  NavigationPolicy(std::string app_origin, std::shared_ptr<core::Opener> opener);
  void attach(WebKitWebView* view);

  // Lets the shell itself (or a test driver) load one exact address off the app origin.
  void allow_once(std::string uri) { allowed_once_ = std::move(uri); }

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  bool decide(WebKitNavigationAction* action, bool new_window);

  std::string app_origin_;
  std::shared_ptr<core::Opener> opener_;
  std::string allowed_once_;
};

}  // namespace zavo::platform::gtk
