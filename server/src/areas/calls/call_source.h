#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "areas/calls/call_records.h"
#include "store/clock.h"

namespace zavo::areas::calls {

// What one import from the phone brought.
struct ImportedCalls {
  std::vector<NewCall> calls;
  // Practice calls the phone reported and the import left out.
  int skipped_practice = 0;
};

// Where imported calls come from, handed in from above: the phone provider's client, or the demo
// data's calls for the business's trade. Calls are numbered from `first_number` on and timed up to
// `now`.
using CallSource =
    std::function<ImportedCalls(std::string_view trade, int first_number, store::TimePoint now)>;

}  // namespace zavo::areas::calls
