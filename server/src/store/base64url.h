#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zavo::store {

// RFC 4648 base64url without padding, as tokens and sealed secrets are written.
std::string base64url_encode(std::string_view bytes);
// Nothing for text that is not base64url.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace zavo::store
