#include "areas/approvals/approvals_area.h"

#include "areas/approvals/approvals_routes.h"

namespace zavo::areas::approvals {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE approvals (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX approvals_by_org ON approvals (organization_id, created_at);
)sql",
    // The office's sweep looks for overdue pending approvals.
    R"sql(
CREATE INDEX approvals_pending_by_expiry ON approvals (organization_id, status, expires_at);
)sql",
    // The lists' order, newest first, straight from indexes.
    R"sql(
CREATE INDEX approvals_by_time ON approvals (organization_id, created_at DESC, id);
DROP INDEX approvals_by_org;
CREATE INDEX approvals_by_status ON approvals (organization_id, status, created_at DESC, id);
)sql",
};

}  // namespace

Area area() {
  return {"approvals", kSchema, register_routes};
}

}  // namespace zavo::areas::approvals
