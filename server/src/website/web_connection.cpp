/*
 * Opens one TCP connection to an address that was checked beforehand, adds TLS for https, and then
 * sends and receives bytes on it against a deadline. The sockets are non-blocking: an operation is
 * tried first, and polled for only when the kernel or OpenSSL says it would block. TLS runs over a
 * small custom BIO that holds the same descriptor number, so plain and encrypted traffic share one
 * socket and one waiting routine. Failures come back as sentences to show, and the too-slow
 * sentence is also compared by value to tell a spent deadline from other failures.
 */
#include "website/web_connection.h"

#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zavo::website {
namespace {

constexpr std::string_view kNoConnection = "ZAVO ONE couldn't connect to that website.";
constexpr std::string_view kBrokeOff = "The connection to that website broke off.";
constexpr std::string_view kUntrusted =
    "That website's security certificate couldn't be checked, so ZAVO ONE won't read it.";
constexpr std::string_view kNoSecureConnection =
    "ZAVO ONE couldn't make a secure connection to that website.";

// EINTR counts too: the call moved no data, so waiting and trying again suits it as well.
bool would_block(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The pointer slot of the BIO holds the descriptor number itself, not an address.
int bio_fd(BIO* bio) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
}

// A socket BIO that sends with MSG_NOSIGNAL: a website closing early must not raise SIGPIPE in
// the server, and OpenSSL's own socket BIO writes with write().
int bio_write(BIO* bio, const char* data, std::size_t size, std::size_t* written) {
  BIO_clear_retry_flags(bio);
  const ssize_t sent = ::send(bio_fd(bio), data, size, MSG_NOSIGNAL);
  if (sent < 0) {
    if (would_block(errno)) {
      // The retry flag turns the 0 below into SSL_ERROR_WANT_WRITE; without it drive would take a
      // full send buffer for a broken connection.
      BIO_set_retry_write(bio);
    }
    return 0;
  }
  *written = static_cast<std::size_t>(sent);
  return 1;
}

int bio_read(BIO* bio, char* data, std::size_t size, std::size_t* read) {
  BIO_clear_retry_flags(bio);
  const ssize_t got = ::recv(bio_fd(bio), data, size, 0);
  if (got < 0) {
    if (would_block(errno)) {
      BIO_set_retry_read(bio);
    }
    return 0;
  }
  if (got == 0) {
    // Kept so that bio_ctrl can answer BIO_CTRL_EOF, which OpenSSL asks when it applies
    // SSL_OP_IGNORE_UNEXPECTED_EOF.
    BIO_set_flags(bio, BIO_FLAGS_IN_EOF);
    return 0;
  }
  *read = static_cast<std::size_t>(got);
  return 1;
}

long bio_ctrl(BIO* bio, int command, long, void*) {
  // Nothing is buffered here, so a flush has nothing to do. Answering 0 would make the handshake
  // fail, as OpenSSL flushes during it.
  if (command == BIO_CTRL_FLUSH) {
    return 1;
  }
  if (command == BIO_CTRL_EOF) {
    return BIO_test_flags(bio, BIO_FLAGS_IN_EOF) != 0 ? 1 : 0;
  }
  return 0;
}

int bio_create(BIO* bio) {
  // OpenSSL refuses to read or write through a BIO that isn't marked initialised.
  BIO_set_init(bio, 1);
  return 1;
}

const BIO_METHOD* socket_method() {
  // Built once, even with several threads arriving together, and kept for the life of the process
  // because the BIOs made from it point to it.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "zavo socket");
    if (made != nullptr) {
      BIO_meth_set_write_ex(made, bio_write);
      BIO_meth_set_read_ex(made, bio_read);
      BIO_meth_set_ctrl(made, bio_ctrl);
      BIO_meth_set_create(made, bio_create);
    }
    return made;
  }();
  return method;
}

struct ContextDeleter {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// One client context for every fetch: TLS 1.2 or later, peers checked against the system store.
SSL_CTX* client_context() {
  // Built on first use and shared. If a step fails the pointer stays empty, and open answers with
  // kNoSecureConnection.
  static const std::unique_ptr<SSL_CTX, ContextDeleter> context = [] {
    std::unique_ptr<SSL_CTX, ContextDeleter> made(SSL_CTX_new(TLS_client_method()));
    if (made == nullptr || SSL_CTX_set_min_proto_version(made.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(made.get()) != 1) {
      return std::unique_ptr<SSL_CTX, ContextDeleter>();
    }
    SSL_CTX_set_verify(made.get(), SSL_VERIFY_PEER, nullptr);
    // Many websites close without a TLS goodbye; the HTTP framing tells a cut-off page anyway.
    SSL_CTX_set_options(made.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    return made;
  }();
  return context.get();
}

// Waits until `fd` is ready for `events`, or the deadline passes.
std::optional<std::string> wait_for(int fd, short events, const Deadline& deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, deadline.poll_milliseconds());
    // Errors and hang-ups count as ready too; the caller's next call on the socket finds out which
    // it was.
    if (ready > 0) {
      return std::nullopt;
    }
    if (ready == 0) {
      return std::string(kTooSlow);
    }
    // A signal isn't a failure: the next round asks the deadline again for the time to wait.
    if (errno != EINTR) {
      return std::string(kBrokeOff);
    }
  }
}

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t size = 0;
};

SocketAddress socket_address(const IpAddress& ip, std::uint16_t port) {
  SocketAddress address;
  if (ip.family == IpAddress::Family::v4) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    // Copied as they are, so the bytes must already be in network order; only the port is
    // converted.
    std::memcpy(&v4->sin_addr, ip.bytes.data(), 4);
    address.size = sizeof(sockaddr_in);
  } else {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    std::memcpy(&v6->sin6_addr, ip.bytes.data(), 16);
    address.size = sizeof(sockaddr_in6);
  }
  return address;
}

// A connected non-blocking socket, or why not: too slow ends the attempt, a refusal tries the
// next address.
std::variant<int, std::string> connect_to(const IpAddress& ip, std::uint16_t port,
                                          const Deadline& deadline) {
  const SocketAddress address = socket_address(ip, port);
  const int fd = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return std::string(kNoConnection);
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.size) == 0) {
    return fd;
  }
  // A non-blocking connect usually goes on in the background. The socket turns writable when it
  // ends, whether it worked or not, so SO_ERROR has to say which.
  if (errno == EINPROGRESS) {
    if (auto failure = wait_for(fd, POLLOUT, deadline)) {
      ::close(fd);
      return std::move(*failure);
    }
    int error = 0;
    socklen_t size = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
      return fd;
    }
  }
  ::close(fd);
  return std::string(kNoConnection);
}

// Runs one OpenSSL step until it is done, waiting on the socket as it asks.
template <typename Step>
std::variant<int, std::string> drive(SSL* ssl, int fd, const Deadline& deadline, Step step) {
  // A positive number means the step finished, 0 that the website ended the TLS session, and a
  // sentence that it failed. Callers must keep the step's arguments unchanged between rounds, as
  // OpenSSL requires of a write it asked to retry.
  while (true) {
    const int result = step();
    if (result > 0) {
      return result;
    }
    // Has to follow the step directly on the same thread, since it looks at OpenSSL's per-thread
    // error queue.
    const int error = SSL_get_error(ssl, result);
    if (error == SSL_ERROR_ZERO_RETURN) {
      return 0;
    }
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      return std::string(kBrokeOff);
    }
    // A TLS read may need to write and a write may need to read, so the direction comes from
    // OpenSSL and not from the step.
    if (auto failure = wait_for(fd, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
      return std::move(*failure);
    }
  }
}

}  // namespace

std::variant<WebConnection, std::string> WebConnection::open(const CheckedAddress& checked,
                                                             const Deadline& deadline) {
  // Also the answer when the list of addresses is empty.
  std::string failure(kNoConnection);
  std::optional<WebConnection> connection;
  for (const IpAddress& ip : checked.ips) {
    auto connected = connect_to(ip, checked.address.port, deadline);
    if (const int* fd = std::get_if<int>(&connected)) {
      // emplace can't reach the private constructor, so a temporary is built here and moved in.
      // From now on the object owns the socket, and the early returns below close it.
      connection.emplace(WebConnection(*fd));
      break;
    }
    failure = std::move(std::get<std::string>(connected));
    // The addresses share one deadline, so once it has passed the rest aren't tried.
    if (failure == kTooSlow) {
      return failure;
    }
  }
  if (!connection) {
    return failure;
  }
  if (!checked.address.tls()) {
    return std::move(*connection);
  }

  SSL_CTX* context = client_context();
  const BIO_METHOD* method = socket_method();
  if (context == nullptr || method == nullptr) {
    return std::string(kNoSecureConnection);
  }
  connection->ssl_.reset(SSL_new(context));
  BIO* bio = BIO_new(method);
  if (connection->ssl_ == nullptr || bio == nullptr) {
    // Until SSL_set_bio takes it, the BIO has to be freed by hand; BIO_free accepts null.
    BIO_free(bio);
    return std::string(kNoSecureConnection);
  }
  // The BIO gets the number and no pointer to this object, so the connection can still be moved.
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(connection->fd_)));
  SSL* ssl = connection->ssl_.get();
  SSL_set_bio(ssl, bio, bio);  // the SSL owns the BIO from here

  const std::string& host = checked.address.host;
  const bool literal = std::holds_alternative<IpAddress>(read_ip_literal(host));
  // SNI carries names only, so for an IP literal the certificate must list that IP address
  // instead. This has to be set before SSL_connect, which does the checking.
  const bool named = literal ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1
                             : SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
                                   SSL_set1_host(ssl, host.c_str()) == 1;
  if (!named) {
    return std::string(kNoSecureConnection);
  }
  auto handshake = drive(ssl, connection->fd_, deadline, [ssl] { return SSL_connect(ssl); });
  if (auto* sentence = std::get_if<std::string>(&handshake)) {
    if (*sentence == kTooSlow) {
      return std::move(*sentence);
    }
    // The verify result stays X509_V_OK when the handshake failed for a reason other than the
    // certificate, so it tells the two sentences apart.
    return std::string(SSL_get_verify_result(ssl) != X509_V_OK ? kUntrusted : kNoSecureConnection);
  }
  if (std::get<int>(handshake) == 0) {
    return std::string(kNoSecureConnection);
  }
  return std::move(*connection);
}

WebConnection::WebConnection(WebConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), ssl_(std::move(other.ssl_)) {}

WebConnection& WebConnection::operator=(WebConnection&& other) noexcept {
  // Without this check, moving a connection onto itself would close its own socket.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    ssl_ = std::move(other.ssl_);
  }
  return *this;
}

WebConnection::~WebConnection() {
  close();
}

void WebConnection::close() {
  // SSL_free also frees the BIO and sends no TLS goodbye.
  ssl_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    // Makes a second call harmless; the old number may by then belong to another open descriptor.
    fd_ = -1;
  }
}

std::optional<std::string> WebConnection::send_all(std::string_view bytes,
                                                   const Deadline& deadline) {
  while (!bytes.empty()) {
    std::size_t sent = 0;
    if (ssl_) {
      SSL* ssl = ssl_.get();
      // bytes isn't shortened until drive returns, so a retry offers the same buffer.
      auto result = drive(ssl, fd_, deadline,
                          [&] { return SSL_write_ex(ssl, bytes.data(), bytes.size(), &sent); });
      if (auto* sentence = std::get_if<std::string>(&result)) {
        return std::move(*sentence);
      }
      if (std::get<int>(result) == 0) {
        return std::string(kBrokeOff);
      }
    } else {
      const ssize_t result = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (result < 0 && would_block(errno)) {
        if (auto failure = wait_for(fd_, POLLOUT, deadline)) {
          return failure;
        }
        continue;
      }
      if (result < 0) {
        return std::string(kBrokeOff);
      }
      sent = static_cast<std::size_t>(result);
    }
    // The kernel may take only part: if it accepts 600 of 1000 bytes, the next round sends the
    // other 400.
    bytes.remove_prefix(sent);
  }
  return std::nullopt;
}

std::variant<WebConnection::Received, std::string> WebConnection::receive(
    std::span<char> buffer, const Deadline& deadline) {
  // Asked first because a website that keeps sending would otherwise never reach wait_for, and the
  // deadline would never be noticed.
  if (deadline.passed()) {
    return std::string(kTooSlow);
  }
  if (ssl_) {
    SSL* ssl = ssl_.get();
    std::size_t got = 0;
    auto result = drive(ssl, fd_, deadline,
                        [&] { return SSL_read_ex(ssl, buffer.data(), buffer.size(), &got); });
    if (auto* sentence = std::get_if<std::string>(&result)) {
      return std::move(*sentence);
    }
    return Received{std::get<int>(result) == 0 ? 0 : got};
  }
  while (true) {
    const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
    // 0 means the website closed, so the buffer must have room: recv into an empty one returns 0
    // as well.
    if (got >= 0) {
      return Received{static_cast<std::size_t>(got)};
    }
    if (!would_block(errno)) {
      return std::string(kBrokeOff);
    }
    if (auto failure = wait_for(fd_, POLLIN, deadline)) {
      return std::move(*failure);
    }
  }
}

}  // namespace zavo::website
