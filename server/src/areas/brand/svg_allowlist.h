#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zavo::areas::brand {

// What an SVG element of this local name is to a logo.
enum class SvgRole {
  dropped,     // not kept, nor anything inside it
  group,       // structure, paint servers, clipping, filters: kept, with no text of its own
  shape,       // draws something
  text,        // draws its text
  text_part,   // keeps text but draws nothing alone: tspan, title, desc
  stylesheet,  // <style>: kept only when nothing in it reaches outside the document
};
SvgRole svg_role(std::string_view element);

// Whether an attribute of that name, in no namespace, is geometry or presentation.
bool is_svg_attribute(std::string_view attribute);

// Whether a value could make a renderer fetch or run something: a url() to anything but an
// element of the same document ("url(#fade)"), or a CSS escape that could spell one.
bool reaches_outside(std::string_view value);

// A style attribute with only presentation properties whose values stay in the document,
// written "name:value;name:value"; nothing when no declaration is left.
std::optional<std::string> clean_style(std::string_view declarations);

// Whether a stylesheet is kept: no url() outside the document, no escapes and no at-rules
// (@import, @font-face) at all.
bool is_safe_stylesheet(std::string_view css);

}  // namespace zavo::areas::brand
