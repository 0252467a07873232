#include "areas/calls/calls_area.h"

#include "areas/calls/calls_routes.h"

namespace zavo::areas::calls {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE calls (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  source_timestamp TEXT NOT NULL,
  outcome TEXT NOT NULL,
  needs_follow_up INTEGER NOT NULL,
  drafted INTEGER NOT NULL DEFAULT 0,
  data TEXT NOT NULL
);
CREATE INDEX calls_by_org_time ON calls (organization_id, source_timestamp);
)sql",
};

}  // namespace

Area area() {
  return {"calls", kSchema, register_routes};
}

}  // namespace zavo::areas::calls
