#pragma once

#include <string>
#include <string_view>

namespace zavo::http {

// This server's base URL as the browser reaches it, for the sign-in configuration. The Host header
// is used only when it names a loopback host or the address the request came in on, and the port
// it came in on; otherwise the local address itself. So a forged Host header can never point the
// console at another server.
std::string own_base_url(std::string_view host_header, std::string_view local_address,
                         int local_port);

}  // namespace zavo::http
