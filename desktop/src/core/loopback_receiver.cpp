#include "core/loopback_receiver.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/attempt.hpp"
#include "core/request_target.hpp"
#include "core/utf8.hpp"

namespace zavo::core {

namespace {

using Clock = std::chrono::steady_clock;

// Sockets are opened close-on-exec: the opener's child, and the browser it may start, must not
// inherit the listener and keep the port taken after the attempt ends.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A listening socket, or an empty one when the port cannot be bound.
Socket bind_listener(std::uint16_t port) {
  Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener) {
    return listener;
  }
  // Lets a new attempt bind while connections of the previous one linger in TIME_WAIT; on
  // Linux it still refuses a port that another socket listens on.
  const int reuse = 1;
  if (::setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
    return Socket(-1);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.fd(), SOMAXCONN) != 0) {
    return Socket(-1);
  }
  return listener;
}

std::optional<Failure> make_non_blocking(const Socket& listener) {
  const int flags = ::fcntl(listener.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(listener.fd(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return Failure{std::system_category().message(errno)};
  }
  return std::nullopt;
}

// A zero time-out would mean no limit at all, so the shortest one is a microsecond.
timeval to_timeval(std::chrono::milliseconds duration) {
  const auto micros = std::max<std::chrono::microseconds::rep>(
      std::chrono::duration_cast<std::chrono::microseconds>(duration).count(), 1);
  return timeval{.tv_sec = static_cast<time_t>(micros / 1'000'000),
                 .tv_usec = static_cast<suseconds_t>(micros % 1'000'000)};
}

// A failed write only means the browser went away; there is nobody left to tell.
void write_all(const Socket& connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::send(connection.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Serves one connection: the callback's target when it was the callback, else nothing.
std::optional<std::string> serve(const Socket& connection, std::chrono::milliseconds timeout) {
  // Linux does not pass the listener's non-blocking mode on to accepted sockets; the time-outs
  // bound the one read and the reply.
  const timeval limit = to_timeval(timeout);
  ::setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(connection.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

  std::array<char, CONNECTION_BUFFER_SIZE> buffer{};
  const ssize_t received = ::recv(connection.fd(), buffer.data(), buffer.size(), 0);
  const std::size_t length = received > 0 ? static_cast<std::size_t>(received) : 0;
  const std::string text = decode_lossy(std::span(buffer.data(), length));

  const std::optional<std::string_view> target = request_target(text);
  if (target && is_callback_target(*target)) {
    std::string reply(CALLBACK_REPLY_HEAD);
    reply.append(CALLBACK_PAGE);
    write_all(connection, reply);
    return std::string(*target);
  }
  write_all(connection, NOT_FOUND_REPLY);
  return std::nullopt;
}

}  // namespace

bool is_callback_target(std::string_view target) {
  return target.starts_with("/?") && (target.find("code=") != std::string_view::npos ||
                                      target.find("error") != std::string_view::npos);
}

SignInOutcome receive_callback(std::string_view address, std::uint64_t attempt, Opener& opener,
                               const ReceiverSettings& settings) {
  const auto start = Clock::now();
  Socket listener = bind_listener(settings.port);
  while (!listener) {
    // A superseded attempt stops here, so it can neither take the port from the newer attempt
    // nor open a second sign-in page in the browser.
    if (!attempt_is_current(attempt)) {
      return Failure{std::string(SIGN_IN_CANCELLED)};
    }
    if (Clock::now() - start >= settings.bind_window) {
      return Failure{std::string(SIGN_IN_COULD_NOT_START)};
    }
    std::this_thread::sleep_for(settings.bind_interval);
    listener = bind_listener(settings.port);
  }
  if (auto failure = make_non_blocking(listener)) {
    return *failure;
  }
  if (!attempt_is_current(attempt)) {
    return Failure{std::string(SIGN_IN_CANCELLED)};
  }
  if (auto failure = open_in_browser(opener, address)) {
    return *failure;
  }

  const auto wait_start = Clock::now();
  while (true) {
    if (Clock::now() - wait_start >= settings.sign_in_timeout) {
      return Failure{std::string(SIGN_IN_TOOK_TOO_LONG)};
    }
    if (!attempt_is_current(attempt)) {
      return Failure{std::string(SIGN_IN_CANCELLED)};
    }
    const Socket connection(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection) {
      std::this_thread::sleep_for(settings.accept_poll_interval);
      continue;
    }
    if (std::optional<std::string> target = serve(connection, settings.connection_timeout)) {
      return std::move(*target);
    }
  }
}

}  // namespace zavo::core
