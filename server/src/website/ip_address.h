#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zavo::website {

// One IPv4 or IPv6 address, in network byte order.
struct IpAddress {
  enum class Family { v4, v6 };
  Family family = Family::v4;
  std::array<std::uint8_t, 16> bytes{};  // IPv4 uses the first four

  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

IpAddress ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

// What a host name written as a number is.
enum class LiteralForm { not_a_number, invalid_number };

// A host written as an address: IPv6 (without brackets) or IPv4 in any form a browser takes
// ("127.0.0.1", "2130706433", "0x7f.1", "0177.0.0.1"). A host whose last label is a number but
// that isn't a valid IPv4 address (for example "1.2.3.999") is an invalid number, not a name.
std::variant<IpAddress, LiteralForm> read_ip_literal(std::string_view host);

std::string to_string(const IpAddress& address);

// Loopback, private, link-local, unspecified, shared (CGNAT), multicast, broadcast, reserved and
// documentation ranges, and the IPv6 forms that carry such an IPv4 address (mapped, compatible,
// NAT64, 6to4) or can't be checked (Teredo).
bool is_internal(const IpAddress& address);

bool is_loopback(const IpAddress& address);

}  // namespace zavo::website
