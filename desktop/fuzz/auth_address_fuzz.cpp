// allowed (the Google sign-in address check) against a plain model of its six rules. The
// input's first byte picks a prefix so that the fuzzer reaches the deeper rules quickly.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/auth_address.hpp"

namespace {

constexpr std::string_view DOMAIN = "supabase.co";

constexpr std::string_view PREFIXES[] = {
    "",
    "https://",
    "https://abcd.supabase.co",
    "https://abcd.supabase.co/auth/v1/authorize?",
    "https://abcd.supabase.co/auth/v1/authorize?provider=google",
};

bool contains(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end()) != text.end();
}

bool model(std::string_view address) {
  const std::string_view scheme = "https://";
  if (address.size() < scheme.size() || address.compare(0, scheme.size(), scheme) != 0) {
    return false;
  }
  std::size_t host_end = scheme.size();
  while (host_end < address.size() && address[host_end] != '/') {
    ++host_end;
  }
  const std::string_view host = address.substr(scheme.size(), host_end - scheme.size());
  const std::string suffix = "." + std::string(DOMAIN);
  if (host.size() < suffix.size() ||
      host.compare(host.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  if (contains(host, "@")) {
    return false;
  }
  const std::string_view path = "/auth/v1/authorize?";
  if (address.size() - host_end < path.size() ||
      address.compare(host_end, path.size(), path) != 0) {
    return false;
  }
  return contains(address, "provider=google");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string address = std::string(PREFIXES[data[0] % std::size(PREFIXES)]) +
                              std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  if (zavo::core::allowed(address, DOMAIN) != model(address)) {
    std::abort();
  }
  return 0;
}
