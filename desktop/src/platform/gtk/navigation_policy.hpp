// Keeps the main frame on the app origin: links to https, http or mailto addresses of other
// origins that the user clicks go to the system browser (open_in_browser); blob: addresses of the
// app origin are downloaded (see downloads.hpp); every other navigation away is refused; no page
// may open a new window.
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
  enum class Decision { kUse, kIgnore, kDownload };

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  Decision decide(WebKitNavigationAction* action, bool new_window);

  std::string app_origin_;
  std::shared_ptr<core::Opener> opener_;
  std::string allowed_once_;
};

}  // namespace zavo::platform::gtk
