/*
 * Accepts an origin as the console's when it equals one of two fixed desktop shell origins, byte
 * for byte, or matches an entry of the caller's list without regard to case.
 */
#include "http/cors.h"

#include <algorithm>

#include "net/message.h"

namespace zavo::http {

bool is_web_console_origin(std::span<const std::string> web_origins, std::string_view origin) {
  return std::any_of(web_origins.begin(), web_origins.end(), [origin](const std::string& known) {
    return net::equals_ignoring_case(known, origin);
  });
}

bool is_console_origin(std::span<const std::string> web_origins, std::string_view origin) {
  return origin == "appshell://localhost" || origin == "https://appshell.localhost" ||
         is_web_console_origin(web_origins, origin);
}

}  // namespace zavo::http
