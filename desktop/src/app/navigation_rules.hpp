// Which navigations of the main frame and which downloads the shell lets happen: pure rules,
// applied by the platform layer's navigation and download policies.
#pragma once

#include <string>
#include <string_view>

namespace zavo::app {

enum class NavigationVerdict {
  kAllow,          // a page of the app origin
  kOpenInBrowser,  // a link to another origin (https, http or mailto) clicked by the user
  kDownload,       // a blob: address the app origin made: saved, never shown
  kRefuse,         // every other navigation away from the app origin
};

// What started a navigation, as WebKit reports it.
struct NavigationCause {
  bool link_clicked = false;
  // The user clicked or pressed a key; a script that clicks a link on its own has no gesture.
  bool user_gesture = false;
};

// app_origin is "appshell://localhost" (or the development server's origin).
NavigationVerdict decide_navigation(std::string_view uri, NavigationCause cause,
                                    std::string_view app_origin);

// True when uri is the origin itself or a path, query or fragment below it.
bool is_on_origin(std::string_view uri, std::string_view origin);

// True for an address of the app origin or a blob: address the app origin made; every other
// download is refused.
bool may_download(std::string_view uri, std::string_view app_origin);

// The name a save dialog proposes for a download: the page's suggestion without folders,
// control characters or leading dots, "download" when nothing is left.
std::string download_file_name(std::string_view suggested);

}  // namespace zavo::app
