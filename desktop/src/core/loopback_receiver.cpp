#include "core/loopback_receiver.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Whole milliseconds until the moment, rounded up so that a wait never ends early.
int milliseconds_until(Clock::time_point moment) {
  const auto left = moment - Clock::now();
  if (left <= Clock::duration::zero()) {
    return 0;
  }
  const auto rounded_up = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<decltype(rounded_up)>(rounded_up, INT_MAX));
}

// Sends what the socket takes, waiting for room until the deadline. A failed or unfinished
// write only means the client went away or stopped reading; there is nobody left to tell.
void send_until(const Socket& connection, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t written = ::send(connection.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Clock::now() < deadline) {
      pollfd room{.fd = connection.fd(), .events = POLLOUT, .revents = 0};
      ::poll(&room, 1, milliseconds_until(deadline));
      continue;
    }
    return;
  }
}

// An accepted connection and the bytes of its request so far.
struct Connection {
  Socket socket;
  Clock::time_point deadline;
  std::string request;
};

enum class Reading { waiting, done, broken };

bool header_block_ended(std::string_view request) {
  return request.find("\r\n\r\n") != std::string_view::npos ||
         request.find("\n\n") != std::string_view::npos;
}

// Reads what has arrived without waiting. Done once the header block has ended, the client
// has stopped sending or the buffer is full; what came after the buffer is never read.
Reading read_arrived(Connection& connection) {
  std::array<char, 4096> chunk{};
  while (connection.request.size() < CONNECTION_BUFFER_SIZE) {
    const std::size_t room =
        std::min(chunk.size(), CONNECTION_BUFFER_SIZE - connection.request.size());
    const ssize_t received = ::recv(connection.socket.fd(), chunk.data(), room, 0);
    if (received > 0) {
      connection.request.append(chunk.data(), static_cast<std::size_t>(received));
      continue;
    }
    if (received == 0) {
      return Reading::done;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return header_block_ended(connection.request) ? Reading::done : Reading::waiting;
    }
    return Reading::broken;
  }
  return Reading::done;
}

// Answers the request as it stands: the callback's target once the page is sent to it, else
// "not found" and nothing.
std::optional<std::string> answer(const Connection& connection) {
  const std::string text = decode_lossy(connection.request);
  const std::optional<std::string_view> target = request_target(text);
  if (target && is_callback_target(*target)) {
    std::string reply(CALLBACK_REPLY_HEAD);
    reply.append(CALLBACK_PAGE);
    send_until(connection.socket, reply, connection.deadline);
    return std::string(*target);
  }
  // A stranger who does not read gets no wait.
  send_until(connection.socket, NOT_FOUND_REPLY, Clock::now());
  return std::nullopt;
}

// At most this many connections are taken per pass, well under CONNECTION_LIMIT, so a
// connection taken in one pass is still open when its request is read in the next.
constexpr std::size_t ACCEPT_BATCH = CONNECTION_LIMIT / 4;

// Takes the waiting connections. At the limit the oldest open connection is dropped rather
// than the new one refused, so idle clients cannot lock the browser out. False when none could
// be taken for want of descriptors or memory and none could be dropped to make room.
bool accept_waiting(const Socket& listener, std::vector<Connection>& connections,
                    std::chrono::milliseconds timeout) {
  for (std::size_t tries = 0; tries < ACCEPT_BATCH; ++tries) {
    Socket socket(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!socket) {
      if (errno == EINTR || errno == ECONNABORTED) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return true;
      }
      if (connections.empty()) {
        return false;
      }
      connections.erase(connections.begin());
      continue;
    }
    if (connections.size() >= CONNECTION_LIMIT) {
      connections.erase(connections.begin());
    }
    connections.push_back(
        Connection{.socket = std::move(socket), .deadline = Clock::now() + timeout, .request = {}});
  }
  return true;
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
  const auto give_up_at = wait_start + settings.sign_in_timeout;
  std::vector<Connection> connections;  // oldest first
  std::vector<pollfd> watched;
  while (true) {
    if (Clock::now() >= give_up_at) {
      return Failure{std::string(SIGN_IN_TOOK_TOO_LONG)};
    }
    if (!attempt_is_current(attempt)) {
      return Failure{std::string(SIGN_IN_CANCELLED)};
    }

    auto wake_at = std::min(give_up_at, Clock::now() + settings.accept_poll_interval);
    watched.assign(1, pollfd{.fd = listener.fd(), .events = POLLIN, .revents = 0});
    for (const Connection& connection : connections) {
      wake_at = std::min(wake_at, connection.deadline);
      watched.push_back(pollfd{.fd = connection.socket.fd(), .events = POLLIN, .revents = 0});
    }
    // An interrupted wait is a short one: the pass below finds nothing new.
    ::poll(watched.data(), watched.size(), milliseconds_until(wake_at));

    std::vector<Connection> still_waiting;
    still_waiting.reserve(connections.size());
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& connection = connections[i];
      Reading reading = watched[i + 1].revents != 0 ? read_arrived(connection) : Reading::waiting;
      // A client that has not finished by its deadline is answered on what it sent.
      if (reading == Reading::waiting && Clock::now() >= connection.deadline) {
        reading = Reading::done;
      }
      if (reading == Reading::done) {
        if (std::optional<std::string> target = answer(connection)) {
          return std::move(*target);
        }
      }
      if (reading == Reading::waiting) {
        still_waiting.push_back(std::move(connection));
      }
    }
    connections = std::move(still_waiting);

    // The listener stays readable while its queue cannot be taken: pause rather than spin.
    if ((watched[0].revents & POLLIN) != 0 &&
        !accept_waiting(listener, connections, settings.connection_timeout)) {
      std::this_thread::sleep_for(settings.accept_poll_interval);
    }
  }
}

}  // namespace zavo::core
