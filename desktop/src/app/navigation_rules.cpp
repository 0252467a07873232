#include "app/navigation_rules.hpp"

namespace zavo::app {
namespace {

constexpr std::string_view kBlobScheme = "blob:";

bool is_blob_of(std::string_view uri, std::string_view origin) {
  return uri.starts_with(kBlobScheme) && is_on_origin(uri.substr(kBlobScheme.size()), origin);
}

}  // namespace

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

NavigationVerdict decide_navigation(std::string_view uri, NavigationCause cause,
                                    std::string_view app_origin) {
  if (is_on_origin(uri, app_origin)) {
    return NavigationVerdict::kAllow;
  }
  if (is_blob_of(uri, app_origin)) {
    return NavigationVerdict::kDownload;
  }
  // A script may click a link without the user: only the user's own clicks leave the shell.
  if (cause.link_clicked && cause.user_gesture) {
    for (std::string_view scheme : {"https:", "http:", "mailto:"}) {
      if (uri.substr(0, scheme.size()) == scheme) {
        return NavigationVerdict::kOpenInBrowser;
      }
    }
  }
  return NavigationVerdict::kRefuse;
}

bool may_download(std::string_view uri, std::string_view app_origin) {
  return is_on_origin(uri, app_origin) || is_blob_of(uri, app_origin);
}

std::string download_file_name(std::string_view suggested) {
  // Only the last path element: a name never chooses the folder.
  if (const auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      name += c;
    }
  }
  // A leading dot would hide the file.
  name.erase(0, name.find_first_not_of(". "));
  return name.empty() ? "download" : name;
}

}  // namespace zavo::app
