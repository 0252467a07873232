#include "areas/audit/audit_area.h"

#include "areas/audit/audit_routes.h"

namespace zavo::areas::audit {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE audit_events (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  category TEXT NOT NULL,
  action TEXT NOT NULL,
  correlation_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX audit_by_org ON audit_events (organization_id, seq);
CREATE TRIGGER audit_events_are_final_update BEFORE UPDATE ON audit_events
BEGIN SELECT RAISE(ABORT, 'audit events cannot be changed'); END;
CREATE TRIGGER audit_events_are_final_delete BEFORE DELETE ON audit_events
BEGIN SELECT RAISE(ABORT, 'audit events cannot be deleted'); END;
)sql",
    // Newest first means by time: an event may be written after the fact (the demo's history is),
    // so the order written is not always the order things happened.
    R"sql(
CREATE INDEX audit_by_org_time ON audit_events (organization_id, created_at, seq);
)sql",
    // The categories a business has events in, read from this index alone.
    R"sql(
CREATE INDEX audit_by_category ON audit_events (organization_id, category);
)sql",
};

}  // namespace

Area area() {
  return {"audit", kSchema, register_routes};
}

}  // namespace zavo::areas::audit
