#include "core/auth_address.hpp"

#include <string>

namespace zavo::core {

bool allowed(std::string_view address, std::string_view auth_domain) {
  constexpr std::string_view scheme = "https://";
  constexpr std::string_view authorize_path = "/auth/v1/authorize?";
  if (!address.starts_with(scheme)) {
    return false;
  }
  const std::string_view rest = address.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  const std::string suffix = "." + std::string(auth_domain);
  if (!host.ends_with(suffix) || host.find('@') != std::string_view::npos) {
    return false;
  }
  const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  return path.starts_with(authorize_path) &&
         address.find("provider=google") != std::string_view::npos;
}

}  // namespace zavo::core
