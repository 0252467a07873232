#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "settings/push_settings.h"
#include "website/web_address.h"

namespace zavo::webpush {

inline constexpr std::size_t kMaxEndpointLength = 1024;

inline constexpr std::string_view kInternalEndpoint =
    "That push address points inside a private network, so ZAVO ONE won't send to it.";

// A subscription's push address: an https address whose host is a name or a public address.
// Only under `settings.allow_loopback_port` may it be http on a loopback address with that port.
// Names are looked up only when sending, where the address guard refuses any that lead inside.
// A sentence when the address can't be one.
std::variant<website::WebAddress, std::string> read_endpoint(
    std::string_view text, const settings::PushSettings& settings);

// "https://push.example.net" or "http://127.0.0.1:8123": whom a message's token is for.
std::string origin_of(const website::WebAddress& address);

}  // namespace zavo::webpush
