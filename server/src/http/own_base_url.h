#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zavo::http {

// This server's base URL as the browser reaches it, for the sign-in configuration. The Host header
// is used only when it names a loopback host or the address the request came in on, and the port
// it came in on; otherwise the local address itself. So a forged Host header can never point the
// console at another server.
std::string own_base_url(std::string_view host_header, std::string_view local_address,
                         int local_port);

// Whether a Host header names this server: a loopback name or the address the request came in on,
// with the port it came in on (names compare without case). A page on another domain that
// resolves to this machine (DNS rebinding) sends its own name, so it is refused.
bool is_own_host(std::string_view host_header, std::string_view local_address, int local_port);

// The host and port of an http or https address ("https://a.example" gives "a.example" and
// "a.example:443"), for accepting a front such as a TLS proxy on another name.
std::vector<std::string> authorities_of(std::string_view url);

}  // namespace zavo::http
