/*
 * Turns an upload whose type is already judged into a picture to keep or a sentence refusing it.
 * PNG, JPEG and WebP go through their decoders and then decoded_as; an SVG goes through the
 * cleaner instead.
 */
#include "areas/brand/picture_check.h"

#include "areas/brand/svg_cleaner.h"

namespace zavo::areas::brand {
namespace {

std::variant<CheckedPicture, PictureRefusal> decoded_as(PictureType type, Decoded decoded) {
  if (const auto* size = std::get_if<PixelSize>(&decoded)) {
    return CheckedPicture{type, *size, {}};
  }
  switch (std::get<DecodeProblem>(decoded)) {
    case DecodeProblem::too_large:
      // Built from the constants, so the sentence follows the limits: 40'000'000 / 1'000'000 reads
      // as 40 megapixels.
      return PictureRefusal{"That picture is too large: at most " +
                            std::to_string(kMaxPictureSide) + " pixels a side and " +
                            std::to_string(kMaxPicturePixels / 1'000'000) + " megapixels."};
    case DecodeProblem::animated:
      return PictureRefusal{"That picture is animated. Choose a still one."};
    case DecodeProblem::unreadable:
      // Leaves the switch for the general sentence below.
      break;
  }
  return PictureRefusal{"That picture could not be read."};
}

}  // namespace

std::variant<CheckedPicture, PictureRefusal> check_picture(PictureType type,
                                                           std::string_view content) {
  switch (type) {
    case PictureType::png:
      return decoded_as(type, decode_png(content));
    case PictureType::jpeg:
      return decoded_as(type, decode_jpeg(content));
    case PictureType::webp:
      return decoded_as(type, decode_webp(content));
    case PictureType::svg:
      break;
  }
  auto cleaned = clean_svg(content);
  if (auto* refusal = std::get_if<PictureRefusal>(&cleaned)) {
    return std::move(*refusal);
  }
  // The size stays 0 by 0, and the cleaned text is what Upload::content later gives for storing.
  return CheckedPicture{type, {}, std::move(std::get<std::string>(cleaned))};
}

}  // namespace zavo::areas::brand
