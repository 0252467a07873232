/*
 * Reduces a remote address to the text that tries are counted under, and builds the password
 * throttle key from it.
 */
#include "auth_service/client_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace zavo::auth_service {

std::string client_of(std::string_view remote_address) {
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string text(remote_address);
  std::array<unsigned char, 16> bytes{};
  if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) {
    return text;
  }
  // An IPv4 client reaching a dual-stack socket is that IPv4 address.
  constexpr std::array<unsigned char, 12> kMappedPrefix = {0, 0, 0, 0, 0,    0,
                                                           0, 0, 0, 0, 0xff, 0xff};
  if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin())) {
    char v4[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, bytes.data() + 12, v4, sizeof v4);
    return v4;
  }
  // Bytes 0 to 7 stay and 8 to 15 become zero, so two addresses that differ only in the last 8
  // bytes give the same text.
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  char v6[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET6, bytes.data(), v6, sizeof v6);
  return std::string(v6) + "/64";
}

std::string client_tries_key(const net::Request& request) {
  return "password-client:" + client_of(request.remote_address);
}

}  // namespace zavo::auth_service
