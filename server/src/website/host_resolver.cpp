#include "website/host_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zavo::website {
namespace {

struct AddrinfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

std::optional<IpAddress> from_sockaddr(const sockaddr* address) {
  IpAddress ip;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    std::memcpy(ip.bytes.data(), &v4->sin_addr, 4);
    return ip;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    ip.family = IpAddress::Family::v6;
    std::memcpy(ip.bytes.data(), &v6->sin6_addr, 16);
    return ip;
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::vector<IpAddress>, std::string> resolve_host(std::string_view host) {
  const auto literal = read_ip_literal(host);
  if (const auto* ip = std::get_if<IpAddress>(&literal)) {
    return std::vector<IpAddress>{*ip};
  }
  if (std::get<LiteralForm>(literal) == LiteralForm::invalid_number) {
    return std::string("That address isn't a website ZAVO ONE can read.");
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string name(host);
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::string("ZAVO ONE couldn't find that website. Check the address.");
  }
  const std::unique_ptr<addrinfo, AddrinfoDeleter> list(found);
  std::vector<IpAddress> addresses;
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    const auto ip = from_sockaddr(entry->ai_addr);
    if (ip && std::find(addresses.begin(), addresses.end(), *ip) == addresses.end()) {
      addresses.push_back(*ip);
    }
  }
  if (addresses.empty()) {
    return std::string("ZAVO ONE couldn't find that website. Check the address.");
  }
  return addresses;
}

}  // namespace zavo::website
