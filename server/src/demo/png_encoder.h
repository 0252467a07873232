#pragma once

#include <string>

#include "demo/canvas.h"

namespace zavo::demo {

// The canvas as a PNG file: 8-bit RGB, each row filtered the way that suits it best.
std::string encode_png(const Canvas& canvas);

}  // namespace zavo::demo
