// Fresh random nonces for the page policy: unsigned 64-bit numbers from the operating
// system's random source.
#pragma once

#include <cstdint>
#include <functional>

namespace zavo::assets {

// A source of nonces; the page policy asks it once per placeholder occurrence.
using NonceSource = std::function<std::uint64_t()>;

// getrandom(2). Throws std::system_error when the operating system gives no randomness.
std::uint64_t os_random_u64();

}  // namespace zavo::assets
