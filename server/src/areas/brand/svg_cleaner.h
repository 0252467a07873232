#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "areas/brand/picture_refusal.h"

namespace zavo::areas::brand {

// An SVG logo rewritten to only what draws it: the drawing elements and their presentation
// attributes, links only to its own parts (href="#id", url(#id)), no script, event handlers,
// foreign content or anything fetched from elsewhere. Documents that declare entities are
// refused, as is one with nothing left to draw. Cleaning the result again changes nothing.
std::variant<std::string, PictureRefusal> clean_svg(std::string_view svg);

}  // namespace zavo::areas::brand
