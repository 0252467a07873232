#include "areas/today/today_area.h"

#include "areas/today/today_routes.h"

namespace zavo::areas::today {

// The area keeps no tables of its own.
Area area() {
  return {"today", {}, register_routes};
}

}  // namespace zavo::areas::today
