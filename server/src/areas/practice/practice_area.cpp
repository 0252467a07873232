#include "areas/practice/practice_area.h"

#include "areas/practice/practice_routes.h"

namespace zavo::areas::practice {

// No tables: a practice call is kept in memory only.
Area area() {
  return {"practice", {}, register_routes};
}

}  // namespace zavo::areas::practice
