#include "http/own_base_url.h"

#include <charconv>

namespace zavo::http {
namespace {

std::string address_for_url(std::string_view address) {
  if (address.find(':') != std::string_view::npos) {
    return "[" + std::string(address) + "]";
  }
  return std::string(address);
}

bool host_header_fits(std::string_view header, std::string_view local_address, int local_port) {
  std::string_view host = header;
  int port = 80;
  const auto colon = header.rfind(':');
  if (colon != std::string_view::npos && header.find(']', colon) == std::string_view::npos) {
    host = header.substr(0, colon);
    const std::string_view digits = header.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      return false;
    }
  }
  if (port != local_port) {
    return false;
  }
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]" ||
         (!local_address.empty() && host == address_for_url(local_address));
}

}  // namespace

std::string own_base_url(std::string_view host_header, std::string_view local_address,
                         int local_port) {
  if (host_header_fits(host_header, local_address, local_port)) {
    return "http://" + std::string(host_header);
  }
  const std::string address = local_address.empty() || local_address == "0.0.0.0"
                                  ? "127.0.0.1"
                                  : std::string(local_address);
  return "http://" + address_for_url(address) + ":" + std::to_string(local_port);
}

}  // namespace zavo::http
