#include "areas/safety/safety_area.h"

#include "areas/safety/safety_routes.h"

namespace zavo::areas::safety {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE connections (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  provider TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, provider)
);
CREATE TABLE usage (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  day TEXT NOT NULL,
  kind TEXT NOT NULL,
  used INTEGER NOT NULL,
  PRIMARY KEY (organization_id, day, kind)
);
)sql",
};

}  // namespace

Area area() {
  return {"safety", kSchema, register_routes};
}

}  // namespace zavo::areas::safety
