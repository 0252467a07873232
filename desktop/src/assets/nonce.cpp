/*
 * Fills a 64-bit number with random bytes from the kernel, looping because getrandom may deliver
 * fewer bytes than asked or be interrupted by a signal before giving any.
 */
#include "assets/nonce.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace zavo::assets {

std::uint64_t os_random_u64() {
  std::uint64_t value = 0;
  auto* p = reinterpret_cast<unsigned char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    ssize_t n = getrandom(p + got, sizeof value - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    got += static_cast<std::size_t>(n);
  }
  return value;
}

}  // namespace zavo::assets
