#pragma once

#include <string>

#include "areas/core/core_snapshot.h"

namespace zavo::areas::core {

// The system text the AI brain is given: how to answer, then the facts of this one business,
// after a line "Facts:", one per line.
std::string ai_brief(const Snapshot& snapshot);

}  // namespace zavo::areas::core
