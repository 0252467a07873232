#include "auth_service/redirect_target.h"

#include "http/cors.h"

namespace zavo::auth_service {

bool is_allowed_redirect(std::string_view target) {
  const auto scheme_end = target.find("://");
  if (scheme_end == std::string_view::npos) {
    return false;
  }
  const auto path_start = target.find('/', scheme_end + 3);
  const std::string_view origin = target.substr(0, path_start);
  if (!http::is_console_origin(origin)) {
    return false;
  }
  if (path_start == std::string_view::npos) {
    return true;
  }
  // A plain path only: no query or fragment (the code is appended as the query), no "//" that a
  // browser could read as another host, no escapes or backslashes.
  const std::string_view path = target.substr(path_start);
  if (path.find("//") != std::string_view::npos) {
    return false;
  }
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (!plain) {
      return false;
    }
  }
  return true;
}

}  // namespace zavo::auth_service
