#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "website/ip_address.h"

namespace zavo::website {

constexpr std::string_view kLookupTooSlow = "That website took too long to answer.";

// Every address a host name stands for (the address itself for a literal), in the order the
// system resolver gives them; a sentence when there is none or the resolver takes longer than
// `time_left`.
// Asks the system resolver; nothing when the name has no address.
std::vector<IpAddress> system_look_up(const std::string& name);
using LookUp = std::function<std::vector<IpAddress>(const std::string& name)>;

std::variant<std::vector<IpAddress>, std::string> resolve_host(std::string_view host,
                                                               std::chrono::milliseconds time_left,
                                                               LookUp look_up = system_look_up);

}  // namespace zavo::website
