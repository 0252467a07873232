#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zavo::settings {

// How the server reads a business's website when drafting what the receptionist may say.
struct WebsiteSettings {
  std::chrono::milliseconds timeout{5000};
  std::size_t max_bytes = 2 * 1024 * 1024;
  int max_redirects = 3;
  // Tests only: a loopback address on this port is let through the internal-address guard, so
  // fixture pages can be served locally. Never set in a running server.
  std::optional<std::uint16_t> allow_loopback_port;
};

}  // namespace zavo::settings
