#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zavo::auth_service {

// A QR code of `text` as an SVG document. It holds no "#" or "%", because the console's
// authentication library puts it into a data: address without encoding it. Nothing when the
// text is too long for a QR code.
std::optional<std::string> qr_svg(std::string_view text);

}  // namespace zavo::auth_service
