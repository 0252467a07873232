#include "areas/business/business_area.h"

#include "areas/business/business_routes.h"

namespace zavo::areas::business {

// The area keeps no tables of its own.
Area area() {
  return {"business", {}, register_routes};
}

}  // namespace zavo::areas::business
