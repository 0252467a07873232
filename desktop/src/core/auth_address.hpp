#pragma once

#include <string_view>

namespace zavo::core {

// True when the address may be opened for Google sign-in: "https://", a host under
// "." + auth_domain with no "@", the path "/auth/v1/authorize?" and "provider=google"
// somewhere. Byte-wise and case-sensitive; ports and letter case are not normalised.
[[nodiscard]] bool allowed(std::string_view address, std::string_view auth_domain);

}  // namespace zavo::core
