#pragma once

#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::demo {

// The photo that Harbourside's demo post shows on its card.
inline constexpr std::string_view kHarbourVanPhoto = "pho_harbourside_van";

// Each demo business's brand kit: colours, type and tone, a logo and photos, drawn by this
// program and the same every time.
void add_harbourside_brand(store::Connection& db, store::TimePoint at);
void add_rimu_physio_brand(store::Connection& db, store::TimePoint at);

}  // namespace zavo::demo
