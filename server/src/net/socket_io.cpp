/*
 * Opens listening sockets, accepts clients and moves bytes, reporting failed system calls through
 * return values. open_listener resolves a host and tries its addresses in turn; accept_connection
 * then takes one client from that listener and reports both ends of the connection. send_some and
 * receive_some work on a connected socket and return once it would block, so the caller has to
 * wait for readiness and call again. No state is kept here between calls.
 */
#include "net/socket_io.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

namespace zavo::net {

namespace {

// Ports are stored in network byte order, hence ntohs: 8080 is the bytes 1F 90, which a
// little-endian machine would read as 36895. A family other than IPv4 or IPv6 gives an empty
// address and port 0.
Endpoint endpoint_of(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text);
    return {text, ntohs(ipv4.sin_port)};
  }
  if (address.ss_family == AF_INET6) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text);
    return {text, ntohs(ipv6.sin6_port)};
  }
  return {};
}

struct AddressListDeleter {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

std::optional<UniqueFd> listen_at(const addrinfo& address, int backlog) {
  UniqueFd socket(
      ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int on = 1;
  // SO_REUSEADDR has to be set before bind to affect it; the chain stops at the first call that
  // fails.
  if (!socket || ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(socket.get(), address.ai_addr, address.ai_addrlen) != 0 ||
      ::listen(socket.get(), backlog) != 0) {
    return std::nullopt;
  }
  return socket;
}

}  // namespace

std::optional<UniqueFd> open_listener(const std::string& host, int port, int backlog) {
  if (port < 0 || port > 65535) {
    return std::nullopt;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return std::nullopt;
  }
  const std::unique_ptr<addrinfo, AddressListDeleter> addresses(found);
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    if (auto socket = listen_at(*address, backlog)) {
      return socket;
    }
  }
  return std::nullopt;
}

// After binding to port 0, this reveals the port the system picked.
std::optional<Endpoint> local_endpoint(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return std::nullopt;
  }
  return endpoint_of(address);
}

AcceptResult accept_connection(int listener) {
  sockaddr_storage remote{};
  socklen_t length = sizeof remote;
  UniqueFd socket(::accept4(listener, reinterpret_cast<sockaddr*>(&remote), &length,
                            SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!socket) {
    return {std::nullopt, errno};
  }
  // Small replies must leave at once instead of waiting for the client's delayed ACK. Should it
  // fail, the connection still works, only slower.
  const int on = 1;
  ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  auto local = local_endpoint(socket.get());
  if (!local) {
    // The client left before it could be served, as when accept itself reports it.
    return {std::nullopt, ECONNABORTED};
  }
  return {Accepted{std::move(socket), endpoint_of(remote), std::move(*local)}, 0};
}

SendResult send_some(int socket, std::string_view bytes) {
  SendResult result;
  while (result.sent < bytes.size()) {
    const auto sent = ::send(socket, bytes.data() + result.sent, bytes.size() - result.sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      result.sent += static_cast<std::size_t>(sent);
    } else if (errno != EINTR) {
      // A full send buffer is not a failure: if 6 of 10 bytes went out, the result is sent 6 and
      // failed false, and the other 4 are left to the caller.
      result.failed = errno != EAGAIN && errno != EWOULDBLOCK;
      break;
    }
  }
  return result;
}

// The buffer must not be empty: a zero-length read returns 0, which counts as ended.
ReceiveResult receive_some(int socket, std::span<char> buffer) {
  while (true) {
    const auto received = ::recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received > 0) {
      return {ReceiveStatus::data, static_cast<std::size_t>(received)};
    }
    if (received == 0) {
      return {ReceiveStatus::ended, 0};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return {ReceiveStatus::would_block, 0};
    }
    if (errno != EINTR) {
      return {ReceiveStatus::ended, 0};
    }
  }
}

}  // namespace zavo::net
