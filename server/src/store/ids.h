#pragma once

#include <string>
#include <string_view>

namespace zavo::store {

// A new random id such as "apr_3f9c2a61b0d4e7f8": URL-safe, because the console puts some ids
// into paths without encoding them.
std::string new_id(std::string_view prefix);
// Lower-case hex of `bytes` random bytes from the system's secure generator.
std::string random_hex(std::size_t bytes);

}  // namespace zavo::store
