#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "areas/brand/picture_decoders.h"
#include "areas/brand/picture_refusal.h"
#include "areas/brand/picture_type.h"

namespace zavo::areas::brand {

struct CheckedPicture {
  PictureType type = PictureType::png;
  // Zero for an SVG, which is drawn at whatever size it is asked for.
  PixelSize size;
  // An SVG's cleaned text, kept in place of what was sent; empty for the other types.
  std::string cleaned_svg;
};

// Whether content that `picture_type` judged to be of `type` really is such a picture: a PNG,
// JPEG or WebP decodes whole within the pixel limits, and an SVG survives cleaning.
std::variant<CheckedPicture, PictureRefusal> check_picture(PictureType type,
                                                           std::string_view content);

}  // namespace zavo::areas::brand
