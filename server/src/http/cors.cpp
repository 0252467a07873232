/*
 * Decides whether an origin is the console's by comparing scheme and host exactly, with an
 * optional port on loopback hosts.
 */
#include "http/cors.h"

#include <array>
#include <string>

namespace zavo::http {
namespace {

bool is_port(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.front() == '0') {
    return false;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  // The five-digit limit above keeps stoi in range; 65536 still fails here.
  return std::stoi(std::string(text)) <= 65535;
}

}  // namespace

bool is_console_origin(std::string_view origin) {
  if (origin == "appshell://localhost" || origin == "https://appshell.localhost") {
    return true;
  }
  for (const std::string_view host :
       std::array<std::string_view, 3>{"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    if (origin.substr(0, host.size()) != host) {
      continue;
    }
    const std::string_view rest = origin.substr(host.size());
    if (rest.empty() || (rest.front() == ':' && is_port(rest.substr(1)))) {
      return true;
    }
  }
  return false;
}

}  // namespace zavo::http
