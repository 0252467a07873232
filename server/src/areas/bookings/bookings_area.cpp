#include "areas/bookings/bookings_area.h"

#include "areas/bookings/bookings_routes.h"

namespace zavo::areas::bookings {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE bookings (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  created TEXT NOT NULL,
  status TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
)sql",
    // The list's order, newest first, straight from an index.
    R"sql(
CREATE INDEX bookings_by_time ON bookings (organization_id, created DESC, id);
)sql",
};

}  // namespace

Area area() {
  return {"bookings", kSchema, register_routes};
}

}  // namespace zavo::areas::bookings
