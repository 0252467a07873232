#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace zavo::areas::brand {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The most a stored picture may measure. 8192 a side covers any photo a phone or a designer's
// export makes; 40 megapixels bounds what decoding one (and, later, drawing one) holds in memory:
// 160 MB as 8-bit RGBA.
inline constexpr std::uint32_t kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixels = 40'000'000;

// Neither side is zero and the picture is within the limits.
bool within_picture_limits(PixelSize size);

enum class DecodeProblem { unreadable, too_large, animated };
using Decoded = std::variant<PixelSize, DecodeProblem>;

// What is wrong with a picture's size as its header gives it, if anything.
std::optional<DecodeProblem> size_problem(PixelSize size);

// Each decodes the whole picture to prove it is one, in memory bounded by the limits above and
// without keeping the pixels. `content` is already known to start like its format.
Decoded decode_png(std::string_view content);
Decoded decode_jpeg(std::string_view content);
Decoded decode_webp(std::string_view content);

}  // namespace zavo::areas::brand
