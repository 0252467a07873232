#include "app/navigation_rules.hpp"

namespace zavo::app {

bool is_on_origin(std::string_view uri, std::string_view origin) {
  if (origin.empty() || uri.substr(0, origin.size()) != origin) {
    return false;
  }
  if (uri.size() == origin.size()) {
    return true;
  }
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

NavigationVerdict decide_navigation(std::string_view uri, bool link_clicked,
                                    std::string_view app_origin) {
  if (is_on_origin(uri, app_origin)) {
    return NavigationVerdict::kAllow;
  }
  if (link_clicked) {
    for (std::string_view scheme : {"https:", "http:", "mailto:"}) {
      if (uri.substr(0, scheme.size()) == scheme) {
        return NavigationVerdict::kOpenInBrowser;
      }
    }
  }
  return NavigationVerdict::kRefuse;
}

}  // namespace zavo::app
