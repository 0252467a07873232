#pragma once

#include <openssl/ssl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "website/address_guard.h"
#include "website/deadline.h"

namespace zavo::website {

constexpr std::string_view kTooSlow = "That website took too long to answer.";

// One TCP connection, TLS for https, to a checked address. The host name goes in SNI and the
// certificate must be valid for it and chain to the system's trusted authorities.
class WebConnection {
 public:
  static std::variant<WebConnection, std::string> open(const CheckedAddress& checked,
                                                       const Deadline& deadline);

  WebConnection(WebConnection&&) noexcept;
  WebConnection& operator=(WebConnection&&) noexcept;
  ~WebConnection();

  // A sentence when the bytes couldn't all be sent by the deadline.
  std::optional<std::string> send_all(std::string_view bytes, const Deadline& deadline);

  struct Received {
    std::size_t size = 0;  // 0: the website closed the connection
  };
  std::variant<Received, std::string> receive(std::span<char> buffer, const Deadline& deadline);

 private:
  struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
  };

  explicit WebConnection(int fd) : fd_(fd) {}
  void close();

  int fd_ = -1;
  std::unique_ptr<SSL, SslDeleter> ssl_;
};

}  // namespace zavo::website
