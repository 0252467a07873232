#pragma once

#include <optional>
#include <string_view>

namespace zavo::areas::brand {

enum class PictureType { png, jpeg, webp, svg };

// What the bytes are, judged by their content alone (a client's Content-Type proves nothing): the
// format's signature and enough of the structure behind it that text dressed up with a signature
// is refused. Nothing when they are none of these.
std::optional<PictureType> picture_type(std::string_view content);

// "image/png" and so on, as the picture is served.
std::string_view media_type(PictureType type);

}  // namespace zavo::areas::brand
