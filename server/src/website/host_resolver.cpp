#include "website/host_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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

// One lookup, shared by the thread that runs it and the caller that waits for it: a caller that
// stops waiting leaves the thread to finish on its own, and whichever ends last frees it.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<std::vector<IpAddress>> found;
  bool finished = false;
};

}  // namespace

std::vector<IpAddress> system_look_up(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return {};
  }
  const std::unique_ptr<addrinfo, AddrinfoDeleter> list(found);
  std::vector<IpAddress> addresses;
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    const auto ip = from_sockaddr(entry->ai_addr);
    if (ip && std::find(addresses.begin(), addresses.end(), *ip) == addresses.end()) {
      addresses.push_back(*ip);
    }
  }
  return addresses;
}

std::variant<std::vector<IpAddress>, std::string> resolve_host(std::string_view host,
                                                               std::chrono::milliseconds time_left,
                                                               LookUp look_up) {
  const auto literal = read_ip_literal(host);
  if (const auto* ip = std::get_if<IpAddress>(&literal)) {
    return std::vector<IpAddress>{*ip};
  }
  if (std::get<LiteralForm>(literal) == LiteralForm::invalid_number) {
    return std::string("That address isn't a website ZAVO ONE can read.");
  }
  // The system resolver has no time limit of its own that the caller can set, so it runs beside
  // the request, which waits only as long as the fetch may still take.
  auto lookup = std::make_shared<Lookup>();
  std::thread([lookup, look_up = std::move(look_up), name = std::string(host)] {
    auto addresses = look_up(name);
    const std::lock_guard lock(lookup->mutex);
    lookup->found = std::move(addresses);
    lookup->finished = true;
    lookup->done.notify_one();
  }).detach();
  std::unique_lock lock(lookup->mutex);
  if (!lookup->done.wait_for(lock, time_left, [&lookup] { return lookup->finished; })) {
    return std::string(kLookupTooSlow);
  }
  const std::vector<IpAddress> addresses = std::move(*lookup->found);
  if (addresses.empty()) {
    return std::string("ZAVO ONE couldn't find that website. Check the address.");
  }
  return addresses;
}

}  // namespace zavo::website
