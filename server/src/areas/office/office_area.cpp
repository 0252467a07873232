#include "areas/office/office_area.h"

#include "areas/office/office_routes.h"

namespace zavo::areas::office {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE office_drafts (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX office_drafts_by_org ON office_drafts (organization_id, created_at);
)sql",
    // Every saved state of a design, so its history can be listed and an earlier one restored.
    R"sql(
CREATE TABLE office_design_versions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  draft_id TEXT NOT NULL REFERENCES office_drafts(id),
  number INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  data TEXT NOT NULL,
  UNIQUE (organization_id, draft_id, number)
);
)sql",
    // The list's order, newest first, and the count of drafts still to decide, from indexes.
    R"sql(
CREATE INDEX office_drafts_by_time ON office_drafts (organization_id, created_at DESC, id);
DROP INDEX office_drafts_by_org;
CREATE INDEX office_drafts_by_status ON office_drafts (organization_id, status);
)sql",
};

}  // namespace

Area area() {
  return {"office", kSchema, register_routes};
}

}  // namespace zavo::areas::office
