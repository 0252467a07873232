#pragma once

#include "demo/canvas.h"

namespace zavo::demo {

// The demo businesses' brand photos, drawn with flat shapes: 640 by 400 pixels each.
inline constexpr int kPhotoWidth = 640;
inline constexpr int kPhotoHeight = 400;

// Harbourside Plumbing & Gas.
Canvas van_at_the_depot();
Canvas tools_on_the_bench();
Canvas team_on_site();
Canvas kitchen_install();

// Rimu Street Physio.
Canvas treatment_room();
Canvas physio_team();
Canvas pilates_studio();

}  // namespace zavo::demo
