#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/website_settings.h"
#include "website/ip_address.h"
#include "website/web_address.h"

namespace zavo::website {

// An address whose host resolved only to public addresses: the fetch connects to these, never
// looking the name up again, so a second answer from DNS can't point it inside.
struct CheckedAddress {
  WebAddress address;
  std::vector<IpAddress> ips;
};

constexpr std::string_view kPrivateNetwork =
    "That address points inside a private network, so ZAVO ONE won't read it.";

// Refused when any address the host resolves to is internal. Only with
// `settings.allow_loopback_port` set does a loopback address on exactly that port pass. The name
// lookup may take `time_left`, by default the whole fetch's time.
std::variant<CheckedAddress, std::string> check_address(
    const WebAddress& address, const settings::WebsiteSettings& settings,
    std::optional<std::chrono::milliseconds> time_left = std::nullopt);

// The same for what the owner typed.
std::variant<CheckedAddress, std::string> check_address(std::string_view typed,
                                                        const settings::WebsiteSettings& settings);

}  // namespace zavo::website
