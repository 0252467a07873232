#pragma once

#include <string_view>

namespace zavo::core {

// True when the address may be opened for Google sign-in: "https://", a host of ASCII letters,
// digits, "." and "-" only that ends with "." + auth_domain, the path "/auth/v1/authorize?"
// right after it, and "provider=google" somewhere. The host ends where a browser ends it, so an
// address with "\", "?", "#", "@", ":", "%" or white space before its path is refused: no user
// name, port or escape can hide another host. Byte-wise and case-sensitive.
[[nodiscard]] bool allowed(std::string_view address, std::string_view auth_domain);

}  // namespace zavo::core
