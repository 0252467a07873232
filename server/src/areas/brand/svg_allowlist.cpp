/*
 * Decides which parts of an SVG may stay, by looking names up in fixed tables and scanning values
 * for ways to load something from elsewhere. A name that is in no table is refused by default. The
 * value checks build on each other: clean_style and is_safe_stylesheet both go through
 * reaches_outside, which scans plain text instead of parsing CSS and refuses spellings it can't
 * judge. Nothing here keeps state, so the functions can be called in any order.
 */
#include "areas/brand/svg_allowlist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace zavo::areas::brand {
namespace {

using namespace std::string_view_literals;

// Sorted, for binary search.
constexpr auto kElements = std::to_array<std::pair<std::string_view, SvgRole>>({
    {"circle", SvgRole::shape},
    {"clipPath", SvgRole::group},
    {"defs", SvgRole::group},
    {"desc", SvgRole::text_part},
    {"ellipse", SvgRole::shape},
    {"feBlend", SvgRole::group},
    {"feColorMatrix", SvgRole::group},
    {"feComposite", SvgRole::group},
    {"feDropShadow", SvgRole::group},
    {"feFlood", SvgRole::group},
    {"feGaussianBlur", SvgRole::group},
    {"feMerge", SvgRole::group},
    {"feMergeNode", SvgRole::group},
    {"feOffset", SvgRole::group},
    {"filter", SvgRole::group},
    {"g", SvgRole::group},
    {"line", SvgRole::shape},
    {"linearGradient", SvgRole::group},
    {"marker", SvgRole::group},
    {"mask", SvgRole::group},
    {"path", SvgRole::shape},
    {"pattern", SvgRole::group},
    {"polygon", SvgRole::shape},
    {"polyline", SvgRole::shape},
    {"radialGradient", SvgRole::group},
    {"rect", SvgRole::shape},
    {"stop", SvgRole::group},
    {"style", SvgRole::stylesheet},
    {"svg", SvgRole::group},
    {"symbol", SvgRole::group},
    {"text", SvgRole::text},
    {"textPath", SvgRole::text_part},
    {"title", SvgRole::text_part},
    {"tspan", SvgRole::text_part},
    {"use", SvgRole::shape},
});

// Presentation properties, which may also be written in a style attribute. Sorted.
constexpr auto kProperties = std::to_array<std::string_view>({
    "alignment-baseline",
    "baseline-shift",
    "clip-path",
    "clip-rule",
    "color",
    "color-interpolation-filters",
    "direction",
    "display",
    "dominant-baseline",
    "fill",
    "fill-opacity",
    "fill-rule",
    "filter",
    "flood-color",
    "flood-opacity",
    "font-family",
    "font-size",
    "font-stretch",
    "font-style",
    "font-variant",
    "font-weight",
    "isolation",
    "letter-spacing",
    "marker-end",
    "marker-mid",
    "marker-start",
    "mask",
    "mix-blend-mode",
    "opacity",
    "overflow",
    "paint-order",
    "shape-rendering",
    "stop-color",
    "stop-opacity",
    "stroke",
    "stroke-dasharray",
    "stroke-dashoffset",
    "stroke-linecap",
    "stroke-linejoin",
    "stroke-miterlimit",
    "stroke-opacity",
    "stroke-width",
    "text-anchor",
    "text-decoration",
    "text-rendering",
    "transform",
    "vector-effect",
    "visibility",
    "white-space",
    "word-spacing",
    "writing-mode",
});

// Geometry and the other attributes only written as attributes. Sorted.
constexpr auto kAttributes = std::to_array<std::string_view>({
    "aria-hidden",
    "aria-label",
    "class",
    "clipPathUnits",
    "cx",
    "cy",
    "d",
    "dx",
    "dy",
    "fr",
    "fx",
    "fy",
    "gradientTransform",
    "gradientUnits",
    "height",
    "id",
    "in",
    "in2",
    "k1",
    "k2",
    "k3",
    "k4",
    "lengthAdjust",
    "markerHeight",
    "markerUnits",
    "markerWidth",
    "maskContentUnits",
    "maskUnits",
    "mode",
    "offset",
    "operator",
    "orient",
    "pathLength",
    "patternContentUnits",
    "patternTransform",
    "patternUnits",
    "points",
    "preserveAspectRatio",
    "primitiveUnits",
    "r",
    "refX",
    "refY",
    "result",
    "role",
    "rotate",
    "rx",
    "ry",
    "spreadMethod",
    "startOffset",
    "stdDeviation",
    "style",
    "textLength",
    "type",
    "values",
    "version",
    "viewBox",
    "width",
    "x",
    "x1",
    "x2",
    "y",
    "y1",
    "y2",
});

// An entry added out of order stops the build here instead of making a binary search miss names at
// run time. The order is by byte, so capitals come before small letters.
static_assert(std::is_sorted(kElements.begin(), kElements.end()));
static_assert(std::is_sorted(kProperties.begin(), kProperties.end()));
static_assert(std::is_sorted(kAttributes.begin(), kAttributes.end()));

// CSS functions other than url() that load an image by address.
constexpr auto kFetchingFunctions =
    std::to_array<std::string_view>({"image(", "image-set(", "src(", "cross-fade("});

template <typename List>
bool listed(const List& list, std::string_view name) {
  // The match is exact and minds case, as SVG names do: "viewBox" is found and "viewbox" is not. A
  // caller that accepts either case must fold the name first.
  return std::binary_search(list.begin(), list.end(), name);
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The result is a view into the same characters, so it lasts only as long as the text passed in.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for most negative values,
  // which bytes of UTF-8 text become where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The declarations of a style attribute, split at semicolons outside quotes and brackets;
// nothing when a quote or bracket is never closed.
std::optional<std::vector<std::string_view>> split_declarations(std::string_view text) {
  std::vector<std::string_view> parts;
  char quote = 0;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside a quote only the same quote character ends it, so brackets and semicolons there count
    // for nothing.
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) {
        return std::nullopt;
      }
    } else if (c == ';' && depth == 0) {
      // For "fill:url(#a;b);stroke:red" the first semicolon is met at depth 1 and passed over; the
      // second splits the text into "fill:url(#a;b)" and "stroke:red".
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quote != 0 || depth != 0) {
    return std::nullopt;
  }
  // The last declaration needs no semicolon. After a trailing one this adds an empty part, which
  // clean_style skips for want of a colon.
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

SvgRole svg_role(std::string_view element) {
  // lower_bound gives the first entry not less than the name, which need not be the name itself:
  // "script" lands on "stop". The equality test below turns such a near miss into dropped, and the
  // end test covers names past the last entry.
  const auto found = std::lower_bound(kElements.begin(), kElements.end(), element,
                                      [](const std::pair<std::string_view, SvgRole>& entry,
                                         std::string_view name) { return entry.first < name; });
  return found != kElements.end() && found->first == element ? found->second : SvgRole::dropped;
}

bool is_svg_attribute(std::string_view attribute) {
  return listed(kAttributes, attribute) || listed(kProperties, attribute);
}

bool reaches_outside(std::string_view value) {
  // A comment could split a function's name from its bracket.
  if (value.find('\\') != std::string_view::npos || value.find("/*") != std::string_view::npos) {
    return true;
  }
  // CSS function names ignore case, so the search runs on a folded copy that also catches "URL(".
  const std::string folded = lower(value);
  for (const auto function : kFetchingFunctions) {
    if (folded.find(function) != std::string::npos) {
      return true;
    }
  }
  // One value can hold several url( calls, so the loop visits each. The target runs on to the end
  // of the value, but only its first character after spaces and one quote matters: url( '#fade' )
  // leaves "#fade' )" and passes, while a relative name, a data: address or an unfinished url(
  // counts as outside.
  for (std::size_t at = folded.find("url("); at != std::string::npos;
       at = folded.find("url(", at + 4)) {
    auto target = trimmed(std::string_view(folded).substr(at + 4));
    if (!target.empty() && (target.front() == '"' || target.front() == '\'')) {
      target.remove_prefix(1);
    }
    if (!target.starts_with('#')) {
      return true;
    }
  }
  return false;
}

// An unclosed quote or bracket loses the whole style, since the borders between declarations are
// then unknown; a single refused declaration is only left out. "Fill: red; foo: 1; stroke: blue"
// becomes "fill:red;stroke:blue".
std::optional<std::string> clean_style(std::string_view declarations) {
  const auto parts = split_declarations(declarations);
  if (!parts) {
    return std::nullopt;
  }
  std::string kept;
  for (const auto part : *parts) {
    const auto colon = part.find(':');
    if (colon == std::string_view::npos) {
      continue;
    }
    const auto name = lower(trimmed(part.substr(0, colon)));
    const auto value = trimmed(part.substr(colon + 1));
    if (!listed(kProperties, name) || value.empty() || reaches_outside(value)) {
      continue;
    }
    kept += (kept.empty() ? "" : ";") + name + ":" + std::string(value);
  }
  if (kept.empty()) {
    return std::nullopt;
  }
  return kept;
}

bool is_safe_stylesheet(std::string_view css) {
  // An at sign anywhere refuses the sheet, even inside a string, because @import can give its
  // address as a plain quoted string with no url( for reaches_outside to find.
  return css.find('@') == std::string_view::npos && !reaches_outside(css);
}

}  // namespace zavo::areas::brand
