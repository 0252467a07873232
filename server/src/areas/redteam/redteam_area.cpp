#include "areas/redteam/redteam_area.h"

#include "areas/redteam/redteam_routes.h"

namespace zavo::areas::redteam {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE redteam_engagements (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  status TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
CREATE TABLE redteam_scans (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  engagement_id TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
CREATE INDEX redteam_scans_by_time ON redteam_scans (organization_id, created_at);
)sql",
    // The lists' order, newest first, straight from indexes.
    R"sql(
CREATE INDEX redteam_engagements_by_time
  ON redteam_engagements (organization_id, created_at DESC, id);
CREATE INDEX redteam_scans_newest ON redteam_scans (organization_id, created_at DESC, id);
DROP INDEX redteam_scans_by_time;
)sql",
};

}  // namespace

Area area() {
  return {"redteam", kSchema, register_routes};
}

}  // namespace zavo::areas::redteam
