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
    // Each list, count and figure reads its rows from an index in the order it wants them. The
    // next call's number is the largest the index calls_by_number holds: its expression is the one
    // next_call_number asks for.
    R"sql(
CREATE INDEX calls_by_time ON calls (organization_id, source_timestamp DESC, id);
DROP INDEX calls_by_org_time;
CREATE INDEX calls_by_outcome ON calls (organization_id, outcome, source_timestamp DESC, id);
CREATE INDEX calls_to_draft ON calls (organization_id, needs_follow_up, drafted);
CREATE INDEX calls_drafted_by_time ON calls (organization_id, drafted, source_timestamp);
CREATE INDEX calls_by_number
  ON calls (organization_id, CAST(json_extract(data, '$.external_id') AS INTEGER));
)sql",
};

}  // namespace

Area area() {
  return {"calls", kSchema, register_routes};
}

}  // namespace zavo::areas::calls
