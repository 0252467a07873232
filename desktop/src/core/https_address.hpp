#pragma once

#include <optional>
#include <string_view>

namespace zavo::core {

// An "https://" address cut after its host. path starts with "/" and runs to the end, query and
// fragment included.
struct HttpsAddress {
  std::string_view host;
  std::string_view path;
};

// Cuts an "https://" address whose authority holds only ASCII letters, digits, "." and "-" and
// is followed by "/"; nothing for any other address. Browsers end the authority at the first
// "/", "\", "?" or "#", other URL parsers at the first "/", "?" or "#"; with none of those, no
// "@", ":" or "%" and no white space in it, every reader finds this host, with no user name,
// port or escaped byte.
[[nodiscard]] inline std::optional<HttpsAddress> split_https_address(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  constexpr std::string_view host_characters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";
  if (!address.starts_with(scheme)) {
    return std::nullopt;
  }
  const std::string_view rest = address.substr(scheme.size());
  const std::size_t host_end = rest.find_first_not_of(host_characters);
  if (host_end == std::string_view::npos || rest[host_end] != '/') {
    return std::nullopt;
  }
  return HttpsAddress{.host = rest.substr(0, host_end), .path = rest.substr(host_end)};
}

}  // namespace zavo::core
