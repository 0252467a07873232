#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zavo::auth_service {

// Where the Google road may send the browser back to: one of the console's own origins (the
// desktop shell's app origin, `console_origins` the web build is served from, the shell's
// loopback receiver), optionally with a plain path. Anything else would make this server an open
// redirect.
bool is_allowed_redirect(std::span<const std::string> console_origins, std::string_view target);

}  // namespace zavo::auth_service
