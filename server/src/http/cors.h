#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zavo::http {

// Whether `origin` is one of `web_origins`, the addresses the console is served from. Origins
// compare without case (only scheme and host have letters).
bool is_web_console_origin(std::span<const std::string> web_origins, std::string_view origin);

// The console's origins: the desktop shell's app origins and `web_origins`.
bool is_console_origin(std::span<const std::string> web_origins, std::string_view origin);

inline constexpr std::string_view kAllowedMethods = "GET, POST, PUT, DELETE, OPTIONS";
inline constexpr std::string_view kAllowedHeaders =
    "Authorization, Content-Type, Accept, X-Darnu-Organization, Idempotency-Key, X-Photo-Label, "
    "apikey, X-Client-Info, X-Supabase-Api-Version";

}  // namespace zavo::http
