#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zavo::website {

// An http(s) address split up: the host is lower case, without brackets for IPv6, and the
// target is the path and query, percent-encoded where needed, without the fragment.
struct WebAddress {
  std::string scheme;  // "http" or "https"
  std::string host;
  std::uint16_t port = 0;
  std::string target;

  bool tls() const { return scheme == "https"; }
  bool default_port() const { return port == (tls() ? 443 : 80); }
};

// What the owner typed: an http(s) address, given https:// when it has no scheme. Other
// schemes, user names and passwords, and malformed hosts and ports are refused with a sentence.
std::variant<WebAddress, std::string> read_web_address(std::string_view typed);

// A redirect's Location, read against the address that sent it.
std::variant<WebAddress, std::string> resolve_location(const WebAddress& base,
                                                       std::string_view location);

// "host" or "host:port" as the Host header names it.
std::string host_header(const WebAddress& address);

std::string to_string(const WebAddress& address);

}  // namespace zavo::website
