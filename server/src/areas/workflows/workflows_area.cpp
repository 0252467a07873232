#include "areas/workflows/workflows_area.h"

#include "areas/workflows/workflows_routes.h"

namespace zavo::areas::workflows {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE workflows (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  idempotency_key TEXT,
  created_at TEXT NOT NULL,
  data TEXT NOT NULL,
  UNIQUE (organization_id, idempotency_key)
);
CREATE INDEX workflows_by_org ON workflows (organization_id, created_at);
)sql",
    // The list's order from an index, and the workflow's state as a column, the document's field
    // of that name, so the unfinished ones are found without reading every document.
    R"sql(
CREATE INDEX workflows_by_time ON workflows (organization_id, created_at DESC, id);
DROP INDEX workflows_by_org;
ALTER TABLE workflows ADD COLUMN state TEXT;
UPDATE workflows SET state = json_extract(data, '$.state');
CREATE INDEX workflows_by_state ON workflows (organization_id, state);
)sql",
};

}  // namespace

Area area() {
  return {"workflows", kSchema, register_routes};
}

}  // namespace zavo::areas::workflows
