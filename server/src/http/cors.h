#pragma once

#include <string_view>

namespace zavo::http {

// The console's origins: the desktop shell's app origin and the loopback origins the web build is
// served from (any port).
bool is_console_origin(std::string_view origin);

inline constexpr std::string_view kAllowedMethods = "GET, POST, PUT, DELETE, OPTIONS";
inline constexpr std::string_view kAllowedHeaders =
    "Authorization, Content-Type, Accept, X-Darnu-Organization, Idempotency-Key, X-Photo-Label, "
    "apikey, X-Client-Info, X-Supabase-Api-Version";

}  // namespace zavo::http
