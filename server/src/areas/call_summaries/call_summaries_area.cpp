#include "areas/call_summaries/call_summaries_area.h"

#include "areas/call_summaries/call_summaries_routes.h"

namespace zavo::areas::call_summaries {

// The settings are one of the business's own settings (store/org_settings.h); the area keeps no
// tables of its own.
Area area() {
  return {"call_summaries", {}, register_routes};
}

}  // namespace zavo::areas::call_summaries
