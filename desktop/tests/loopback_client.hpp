// Test helpers that play the browser against the loopback receiver.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/browser_opener.hpp"

namespace zavo::test {

// 127.0.0.1 and the port (0: any free port).
inline sockaddr_in loopback_address(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A free loopback port at the time of asking.
inline std::uint16_t free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback_address(0);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A socket listening on the port, standing for another program that holds it.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const sockaddr_in address = loopback_address(port);
    held_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_, 1) == 0;
  }
  ~PortHolder() { ::close(fd_); }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// True when a fresh listener could take the port, i.e. the receiver let it go.
inline bool port_is_free(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  const sockaddr_in address = loopback_address(port);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd, 1) == 0;
  ::close(fd);
  return bound;
}

// A connected client socket, closed when it goes out of scope.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const sockaddr_in address = loopback_address(port);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  void send(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (written <= 0) {
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // True when the receiver has written or closed within the wait.
  bool readable_within(std::chrono::milliseconds wait) const {
    pollfd watched{.fd = fd_, .events = POLLIN, .revents = 0};
    return ::poll(&watched, 1, static_cast<int>(wait.count())) > 0;
  }

  // Everything the receiver writes until it closes the connection.
  std::string read_all() const {
    std::string received;
    char chunk[4096];
    ssize_t count = 0;
    while ((count = ::recv(fd_, chunk, sizeof chunk, 0)) > 0) {
      received.append(chunk, static_cast<std::size_t>(count));
    }
    return received;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// One visit of the browser: connects, sends the request and returns the whole reply.
inline std::string visit(std::uint16_t port, std::string_view request) {
  const Client client(port);
  if (!client.connected()) {
    return "(could not connect)";
  }
  client.send(request);
  return client.read_all();
}

inline std::string get_request(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// A client that sends a never-ending request one byte every 10 ms until it is destroyed or
// the receiver answers or closes.
class DrippingClient {
 public:
  explicit DrippingClient(std::uint16_t port) : client_(port), thread_([this] { drip(); }) {}
  ~DrippingClient() {
    stop_ = true;
    thread_.join();
  }
  DrippingClient(const DrippingClient&) = delete;
  DrippingClient& operator=(const DrippingClient&) = delete;

  bool connected() const { return client_.connected(); }

 private:
  void drip() {
    const std::string request = "GET /slow HTTP/1.1\r\nX-Slow: " + std::string(100'000, 'a');
    for (const char byte : request) {
      if (stop_ || client_.readable_within(std::chrono::milliseconds(10))) {
        return;
      }
      client_.send(std::string_view(&byte, 1));
    }
  }

  Client client_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// An opener that records the addresses it was given and then, like a browser coming back
// from Google, visits the receiver with the given requests, one after the other.
class FakeBrowser final : public core::Opener {
 public:
  FakeBrowser(std::uint16_t port, std::vector<std::string> requests)
      : port_(port), requests_(std::move(requests)) {}
  ~FakeBrowser() override {
    if (visits_.joinable()) {
      visits_.join();
    }
  }

  bool start(std::string_view address) override {
    {
      const std::lock_guard lock(mutex_);
      opened_.emplace_back(address);
    }
    if (!requests_.empty() && !visits_.joinable()) {
      visits_ = std::thread([this] {
        for (const std::string& request : requests_) {
          std::string reply = visit(port_, request);
          const std::lock_guard lock(mutex_);
          replies_.push_back(std::move(reply));
        }
      });
    }
    return true;
  }

  std::vector<std::string> opened() const {
    const std::lock_guard lock(mutex_);
    return opened_;
  }
  // The replies, once every visit is done.
  std::vector<std::string> replies() {
    if (visits_.joinable()) {
      visits_.join();
    }
    return replies_;
  }

 private:
  std::uint16_t port_;
  std::vector<std::string> requests_;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
  std::vector<std::string> replies_;
  std::thread visits_;
};

// An opener that records addresses and reports success without doing anything else.
class RecordingOpener final : public core::Opener {
 public:
  explicit RecordingOpener(bool starts = true) : starts_(starts) {}

  bool start(std::string_view address) override {
    const std::lock_guard lock(mutex_);
    opened_.emplace_back(address);
    return starts_;
  }
  std::vector<std::string> opened() const {
    const std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  bool starts_;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

}  // namespace zavo::test
