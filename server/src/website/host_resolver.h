#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "website/ip_address.h"

namespace zavo::website {

// Every address a host name stands for (the address itself for a literal), in the order the
// system resolver gives them; a sentence when there is none.
std::variant<std::vector<IpAddress>, std::string> resolve_host(std::string_view host);

}  // namespace zavo::website
