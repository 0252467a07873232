/*
 * Cuts the address at its host first, so the domain test sees only the host and not text further
 * along.
 */
#include "core/auth_address.hpp"

#include <optional>
#include <string>

#include "core/https_address.hpp"

namespace zavo::core {

bool allowed(std::string_view address, std::string_view auth_domain) {
  const std::optional<HttpsAddress> parts = split_https_address(address);
  if (!parts) {
    return false;
  }
  // The leading dot refuses look-alikes: for x.test, a.x.test passes but badx.test fails.
  const std::string suffix = "." + std::string(auth_domain);
  return parts->host.ends_with(suffix) && parts->path.starts_with("/auth/v1/authorize?") &&
         address.find("provider=google") != std::string_view::npos;
}

}  // namespace zavo::core
