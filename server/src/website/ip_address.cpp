/*
 * Reads a host written as a number the way a browser would, and tells public addresses from
 * internal ones. read_ip_literal sends text with a colon to inet_pton and the rest to read_ipv4,
 * and both fill an IpAddress in network byte order. is_internal folds an IPv4 address into a
 * 32-bit value and tests it against one table. IPv6 forms that carry a readable IPv4 address are
 * unpacked and go through the same table, so a range added there covers them too.
 */
#include "website/ip_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace zavo::website {
namespace {

struct Ipv4Range {
  std::uint32_t base;
  int prefix;
};

constexpr std::uint32_t v4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// Every IPv4 range that isn't an ordinary public internet address.
constexpr std::array<Ipv4Range, 16> kInternalV4{{
    {v4(0, 0, 0, 0), 8},        // this network, including 0.0.0.0
    {v4(10, 0, 0, 0), 8},       // private
    {v4(100, 64, 0, 0), 10},    // shared address space (CGNAT)
    {v4(127, 0, 0, 0), 8},      // loopback
    {v4(169, 254, 0, 0), 16},   // link-local, where cloud metadata services answer
    {v4(172, 16, 0, 0), 12},    // private
    {v4(192, 0, 0, 0), 24},     // protocol assignments
    {v4(192, 0, 2, 0), 24},     // documentation
    {v4(192, 31, 196, 0), 24},  // AS112
    {v4(192, 88, 99, 0), 24},   // 6to4 relay anycast
    {v4(192, 168, 0, 0), 16},   // private
    {v4(198, 18, 0, 0), 15},    // benchmarking
    {v4(198, 51, 100, 0), 24},  // documentation
    {v4(203, 0, 113, 0), 24},   // documentation
    {v4(224, 0, 0, 0), 4},      // multicast
    {v4(240, 0, 0, 0), 4},      // reserved, including the broadcast address
}};

std::uint32_t v4_value(const IpAddress& address) {
  return v4(address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]);
}

bool in_range(std::uint32_t value, Ipv4Range range) {
  const std::uint32_t mask = range.prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - range.prefix);
  return (value & mask) == (range.base & mask);
}

bool internal_v4(std::uint32_t value) {
  return std::any_of(kInternalV4.begin(), kInternalV4.end(),
                     [value](Ipv4Range range) { return in_range(value, range); });
}

IpAddress embedded_v4(const IpAddress& address, std::size_t at) {
  return ipv4(address.bytes[at], address.bytes[at + 1], address.bytes[at + 2],
              address.bytes[at + 3]);
}

// The prefix may have at most 16 bytes, since std::equal reads as many from the address.
bool starts_with_bytes(const IpAddress& address, std::initializer_list<std::uint8_t> prefix) {
  return std::equal(prefix.begin(), prefix.end(), address.bytes.begin());
}

bool internal_v6(const IpAddress& address) {
  const auto& b = address.bytes;
  const bool first_ten_zero = std::all_of(b.begin(), b.begin() + 10, [](auto x) { return x == 0; });
  if (first_ten_zero && ((b[10] == 0 && b[11] == 0) || (b[10] == 0xFF && b[11] == 0xFF))) {
    // ::a.b.c.d (compatible, and :: and ::1 themselves) and ::ffff:a.b.c.d (mapped)
    return internal_v4(v4_value(embedded_v4(address, 12)));
  }
  if (starts_with_bytes(address, {0x00, 0x64, 0xFF, 0x9B})) {
    // NAT64: 64:ff9b::/96 reaches the IPv4 address inside; 64:ff9b:1::/48 is local use
    const bool well_known =
        std::all_of(b.begin() + 4, b.begin() + 12, [](auto x) { return x == 0; });
    // Outside the /96 the address is internal whatever its last four bytes hold.
    return !well_known || internal_v4(v4_value(embedded_v4(address, 12)));
  }
  if (starts_with_bytes(address, {0x20, 0x02})) {
    return internal_v4(v4_value(embedded_v4(address, 2)));  // 6to4
  }
  if (starts_with_bytes(address, {0x20, 0x01, 0x00, 0x00})) {
    return true;  // Teredo hides the IPv4 address it reaches
  }
  if (starts_with_bytes(address, {0x20, 0x01, 0x0D, 0xB8})) {
    return true;  // documentation
  }
  if (starts_with_bytes(address, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})) {
    return true;  // discard-only
  }
  return (b[0] & 0xFE) == 0xFC                       // unique local fc00::/7
         || (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)  // link-local fe80::/10
         || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0)  // site-local fec0::/10
         || b[0] == 0xFF;                            // multicast
}

// One dotted label as a browser reads it: 0x.. hex, 0.. octal, otherwise decimal.
std::optional<std::uint64_t> read_label(std::string_view label) {
  // from_chars takes no 0x prefix, so the prefix picks the base and is removed: "0x7f" and "0177"
  // both give 127, and a bare "0x" gives 0.
  int base = 10;
  if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
    base = 16;
    label.remove_prefix(2);
    if (label.empty()) {
      return 0;
    }
  } else if (label.size() >= 2 && label[0] == '0') {
    base = 8;
    label.remove_prefix(1);
  }
  // Twelve digits fit in 64 bits in each base, so the conversion can't overflow; read_ipv4 checks
  // the real range. An empty label, as in "1..2", is refused here.
  if (label.empty() || label.size() > 12) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), value, base);
  // Stopping before the end is an error too: in "018" the octal reading ends at the 8.
  if (error != std::errc() || end != label.data() + label.size()) {
    return std::nullopt;
  }
  return value;
}

// Looks at the form only: "08" counts as numeric although read_label refuses it. read_ipv4 needs
// that difference to report a broken number instead of a name.
bool looks_numeric(std::string_view label) {
  if (label.empty()) {
    return false;
  }
  if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
    return std::all_of(label.begin() + 2, label.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  }
  return std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::variant<IpAddress, LiteralForm> read_ipv4(std::string_view host) {
  if (host.ends_with('.')) {
    host.remove_suffix(1);
  }
  std::vector<std::string_view> labels;
  for (std::size_t start = 0;;) {
    const auto dot = host.find('.', start);
    labels.push_back(host.substr(start, dot - start));
    if (dot == std::string_view::npos) {
      break;
    }
    start = dot + 1;
  }
  // The last label alone decides: "1.2.example" is a name, while "example.1" goes on and ends as
  // an invalid number. An empty host also ends here as not a number.
  if (!looks_numeric(labels.back())) {
    return LiteralForm::not_a_number;
  }
  if (labels.size() > 4) {
    return LiteralForm::invalid_number;
  }
  std::vector<std::uint64_t> values;
  for (const auto label : labels) {
    const auto value = read_label(label);
    if (!value) {
      return LiteralForm::invalid_number;
    }
    values.push_back(*value);
  }
  // Every label but the last is one byte; the last fills the bytes that are left.
  std::uint64_t result = 0;
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    if (values[i] > 255) {
      return LiteralForm::invalid_number;
    }
    result |= values[i] << (8 * (3 - i));
  }
  // With one label all four bytes are left, with four labels one. "127.1" has three left, so the 1
  // fills them and gives 127.0.0.1. The limit is 64-bit because for one label it is 2 to the power
  // of 32.
  const std::size_t left_bytes = 5 - values.size();
  if (values.back() >= (std::uint64_t{1} << (8 * left_bytes))) {
    return LiteralForm::invalid_number;
  }
  result |= values.back();
  return ipv4(static_cast<std::uint8_t>(result >> 24), static_cast<std::uint8_t>(result >> 16),
              static_cast<std::uint8_t>(result >> 8), static_cast<std::uint8_t>(result));
}

}  // namespace

IpAddress ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  IpAddress address;
  // The bytes after the fourth stay zero, which matters to operator== since it compares all 16.
  address.bytes[0] = a, address.bytes[1] = b, address.bytes[2] = c, address.bytes[3] = d;
  return address;
}

std::variant<IpAddress, LiteralForm> read_ip_literal(std::string_view host) {
  if (host.find(':') != std::string_view::npos) {
    // inet_pton needs a null-terminated string, which a view doesn't promise.
    const std::string text(host);
    IpAddress address{IpAddress::Family::v6, {}};
    if (inet_pton(AF_INET6, text.c_str(), address.bytes.data()) != 1) {
      return LiteralForm::invalid_number;
    }
    return address;
  }
  return read_ipv4(host);
}

std::string to_string(const IpAddress& address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  const int family = address.family == IpAddress::Family::v4 ? AF_INET : AF_INET6;
  inet_ntop(family, address.bytes.data(), text.data(), text.size());
  return text.data();
}

bool is_internal(const IpAddress& address) {
  return address.family == IpAddress::Family::v4 ? internal_v4(v4_value(address))
                                                 : internal_v6(address);
}

bool is_loopback(const IpAddress& address) {
  if (address.family == IpAddress::Family::v4) {
    return address.bytes[0] == 127;
  }
  const auto& b = address.bytes;
  const bool first_ten_zero = std::all_of(b.begin(), b.begin() + 10, [](auto x) { return x == 0; });
  if (first_ten_zero && b[10] == 0xFF && b[11] == 0xFF) {
    return b[12] == 127;
  }
  const bool first_fifteen_zero =
      std::all_of(b.begin(), b.begin() + 15, [](auto x) { return x == 0; });
  return first_fifteen_zero && b[15] == 1;
}

}  // namespace zavo::website
