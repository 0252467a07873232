#include "auth_service/redirect_target.h"

#include "http/cors.h"

namespace zavo::auth_service {
namespace {

// Where the desktop shell waits for the browser to come back from Google (its LOOPBACK_PORT).
constexpr std::string_view kShellReceiver = "http://127.0.0.1:47801";

}  // namespace

bool is_allowed_redirect(std::span<const std::string> console_origins, std::string_view target) {
  const auto scheme_end = target.find("://");
  if (scheme_end == std::string_view::npos) {
    return false;
  }
  const auto path_start = target.find('/', scheme_end + 3);
  const std::string_view origin = target.substr(0, path_start);
  if (origin != kShellReceiver && !http::is_console_origin(console_origins, origin)) {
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
