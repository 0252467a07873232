#pragma once

#include "areas/office/design_records.h"
#include "store/clock.h"

namespace zavo::demo {

// Harbourside's waiting design, made by the design team at `at`: a two-page square post for the
// winter hot-water checks in the brand's colours and type, with its logo and van photo.
areas::office::DesignVersion harbourside_winter_design(store::TimePoint at);

}  // namespace zavo::demo
