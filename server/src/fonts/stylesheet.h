#pragma once

#include <string>

#include "fonts/font_shelf.h"
#include "fonts/stylesheet_query.h"

namespace zavo::fonts {

// The @font-face rules for `query`, as the hosted web-font service writes them: per family, per
// weight, the Latin Extended file, then the Latin one. A rule whose file is not on the shelf is
// left out, so the browser falls back for it instead of fetching a missing file. The sources are
// addresses on this server, which resolve against the stylesheet's own address.
std::string write_stylesheet(const StylesheetQuery& query, const FontShelf& shelf);

}  // namespace zavo::fonts
