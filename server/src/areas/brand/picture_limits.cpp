/*
 * Judges a picture's measurements against the shared size limits.
 */
#include "areas/brand/picture_decoders.h"

namespace zavo::areas::brand {

bool within_picture_limits(PixelSize size) {
  // Both tests matter: 8192 by 8192 passes each side but makes 67,108,864 pixels, over the
  // 40,000,000 allowed.
  return size.width > 0 && size.height > 0 && size.width <= kMaxPictureSide &&
         size.height <= kMaxPictureSide &&
         std::uint64_t{size.width} * size.height <= kMaxPicturePixels;
}

std::optional<DecodeProblem> size_problem(PixelSize size) {
  // Checked first, or a zero side would be reported as too large.
  if (size.width == 0 || size.height == 0) {
    return DecodeProblem::unreadable;
  }
  if (!within_picture_limits(size)) {
    return DecodeProblem::too_large;
  }
  return std::nullopt;
}

}  // namespace zavo::areas::brand
