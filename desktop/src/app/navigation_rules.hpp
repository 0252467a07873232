// Which navigations of the main frame the shell lets happen: pure rules, applied by the platform
// layer's navigation policy.
#pragma once

#include <string_view>

namespace zavo::app {

enum class NavigationVerdict {
  kAllow,          // a page of the app origin
  kOpenInBrowser,  // a link to another origin with the scheme https, http or mailto
  kRefuse,         // every other navigation away from the app origin
};

// app_origin is "appshell://localhost" (or the development server's origin).
NavigationVerdict decide_navigation(std::string_view uri, bool link_clicked,
                                    std::string_view app_origin);

// True when uri is the origin itself or a path, query or fragment below it.
bool is_on_origin(std::string_view uri, std::string_view origin);

}  // namespace zavo::app
