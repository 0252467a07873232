/*
 * Resolves a host once and hands back the addresses found together with the web address, or a
 * sentence when the lookup fails or an address is refused. Typed text is parsed first and then
 * takes the same path.
 */
#include "website/address_guard.h"

#include <algorithm>

#include "website/host_resolver.h"

namespace zavo::website {

std::variant<CheckedAddress, std::string> check_address(
    const WebAddress& address, const settings::WebsiteSettings& settings,
    std::optional<std::chrono::milliseconds> time_left) {
  auto resolved = resolve_host(address.host, time_left.value_or(settings.timeout));
  if (auto* sentence = std::get_if<std::string>(&resolved)) {
    return std::move(*sentence);
  }
  auto& ips = std::get<std::vector<IpAddress>>(resolved);
  const bool allowed_loopback =
      settings.allow_loopback_port && *settings.allow_loopback_port == address.port;
  const bool refused = std::any_of(ips.begin(), ips.end(), [&](const IpAddress& ip) {
    return is_internal(ip) && !(allowed_loopback && is_loopback(ip));
  });
  if (refused) {
    return std::string(kPrivateNetwork);
  }
  return CheckedAddress{address, std::move(ips)};
}

std::variant<CheckedAddress, std::string> check_address(std::string_view typed,
                                                        const settings::WebsiteSettings& settings) {
  auto address = read_web_address(typed);
  if (auto* sentence = std::get_if<std::string>(&address)) {
    return std::move(*sentence);
  }
  return check_address(std::get<WebAddress>(address), settings);
}

}  // namespace zavo::website
