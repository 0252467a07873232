/*
 * A small HTTP client for tests, on one loopback connection, that sends bytes exactly as given and
 * takes replies apart itself. Reads first look in buffer_ and call receive_more() only when it
 * holds too little. What they parse is cut from the front, so bytes of a following pipelined reply
 * stay for the next call. Calls must follow the order of the wire: read_reply() for a reply with a
 * known length, or read_head() and then read_chunk() for a streamed one.
 */
#include "support/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace zavo::net::testing {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  while (!s.empty() && s.back() == ' ') {
    s.remove_suffix(1);
  }
  return s;
}

// Takes a head without its closing blank line. Any version but HTTP/1.1, or a field line without a
// colon, gives nothing.
std::optional<Reply> parse_head(std::string_view head) {
  // "HTTP/1.1 200 OK"
  if (head.size() < 12 || !head.starts_with("HTTP/1.1 ")) {
    return std::nullopt;
  }
  Reply reply;
  // "HTTP/1.1 " is 9 characters long, so the three digits of the status start at offset 9.
  reply.status = std::stoi(std::string(head.substr(9, 3)));
  auto line_end = head.find("\r\n");
  while (line_end != std::string_view::npos) {
    head.remove_prefix(line_end + 2);
    line_end = head.find("\r\n");
    // The last line has no line end after it: line_end is then npos, substr() takes the rest, and
    // the loop stops after this field.
    const auto line = head.substr(0, line_end);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
      return std::nullopt;
    }
    reply.headers.add(std::string(line.substr(0, colon)),
                      std::string(trim(line.substr(colon + 1))));
  }
  return reply;
}

}  // namespace

RawClient::RawClient(int port) : RawClient(port, 0) {}

RawClient::RawClient(int port, int receive_buffer_bytes)
    : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Set before connecting, because TCP settles its window scaling during the handshake. Zero keeps
  // the system's default size.
  if (socket_ && receive_buffer_bytes > 0) {
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVBUF, &receive_buffer_bytes,
                 sizeof receive_buffer_bytes);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connection throws nothing; it leaves socket_ empty.
  if (socket_ &&
      ::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    socket_.reset();
  }
}

int RawClient::local_port() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool RawClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test process.
    const auto sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Returns true once some bytes were added to buffer_. False means the deadline passed, polling
// failed or the connection ended, and only ended_ tells the last from the others.
bool RawClient::receive_more(Clock::time_point deadline) {
  if (ended_) {
    return false;
  }
  while (true) {
    // Rounded up so that a last fraction of a millisecond still waits instead of polling with 0. A
    // passed deadline is raised to 0, since poll() takes a negative timeout as no limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{socket_.get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count())));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return false;
    }
    std::array<char, 64 * 1024> chunk{};
    const auto received = ::recv(socket_.get(), chunk.data(), chunk.size(), 0);
    if (received < 0 && errno == EINTR) {
      continue;
    }
    // A reset connection counts as ended, just like an orderly close.
    if (received <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk.data(), static_cast<std::size_t>(received));
    return true;
  }
}

std::optional<Reply> RawClient::read_reply(std::chrono::milliseconds timeout, bool to_head) {
  // One deadline covers the head and the body together, so data trickling in does not extend the
  // wait.
  const auto deadline = Clock::now() + timeout;
  auto head_end = buffer_.find("\r\n\r\n");
  while (head_end == std::string::npos) {
    if (!receive_more(deadline)) {
      return std::nullopt;
    }
    head_end = buffer_.find("\r\n\r\n");
  }
  auto reply = parse_head(std::string_view(buffer_).substr(0, head_end));
  if (!reply) {
    return std::nullopt;
  }
  // These replies end at their head even if they name a Content-Length; waiting for that body
  // would only run into the timeout.
  const bool bodiless =
      to_head || reply->status < 200 || reply->status == 204 || reply->status == 304;
  const auto length = reply->header("Content-Length");
  const std::size_t body_size = bodiless || !length ? 0 : std::stoul(std::string(*length));
  const std::size_t total = head_end + 4 + body_size;
  while (buffer_.size() < total) {
    if (!receive_more(deadline)) {
      return std::nullopt;
    }
  }
  reply->body = buffer_.substr(head_end + 4, body_size);
  buffer_.erase(0, total);
  return reply;
}

std::optional<Reply> RawClient::read_head(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  auto head_end = buffer_.find("\r\n\r\n");
  while (head_end == std::string::npos) {
    if (!receive_more(deadline)) {
      return std::nullopt;
    }
    head_end = buffer_.find("\r\n\r\n");
  }
  auto reply = parse_head(std::string_view(buffer_).substr(0, head_end));
  // Cut off even when the head did not parse. Body bytes that came with it stay for read_chunk().
  buffer_.erase(0, head_end + 4);
  return reply;
}

std::optional<std::string> RawClient::read_chunk(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  auto line_end = buffer_.find("\r\n");
  while (line_end == std::string::npos) {
    if (!receive_more(deadline)) {
      return std::nullopt;
    }
    line_end = buffer_.find("\r\n");
  }
  // Reads the size as lower-case hexadecimal, so "1f" becomes 1 * 16 + 15 = 31. Any other
  // character, such as a chunk extension, gives nothing.
  std::size_t size = 0;
  for (const char c : std::string_view(buffer_).substr(0, line_end)) {
    const auto digit = std::string_view("0123456789abcdef").find(c);
    if (digit == std::string_view::npos) {
      return std::nullopt;
    }
    size = size * 16 + digit;
  }
  // The last chunk ends with an empty line; others with their data's line end.
  const std::size_t total = line_end + 2 + size + 2;
  // For "5\r\nhello\r\n" line_end is 1, and total is 1 + 2 + 5 + 2 = 10.
  while (buffer_.size() < total) {
    if (!receive_more(deadline)) {
      return std::nullopt;
    }
  }
  if (buffer_.compare(total - 2, 2, "\r\n") != 0) {
    return std::nullopt;
  }
  auto data = buffer_.substr(line_end + 2, size);
  buffer_.erase(0, total);
  return data;
}

bool RawClient::closed_within(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Data arriving before the end is kept in buffer_, so a test can still look at it afterwards.
  while (receive_more(deadline)) {
  }
  return ended_;
}

}  // namespace zavo::net::testing
