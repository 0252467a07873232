#include "areas/billing/billing_area.h"

#include "areas/billing/billing_routes.h"

namespace zavo::areas::billing {

// The area keeps no tables of its own.
Area area() {
  return {"billing", {}, register_routes};
}

}  // namespace zavo::areas::billing
