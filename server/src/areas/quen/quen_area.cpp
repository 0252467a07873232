#include "areas/quen/quen_area.h"

#include "areas/quen/front_desk_routes.h"
#include "areas/quen/quen_routes.h"

namespace zavo::areas::quen {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE quen_leads (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  created TEXT NOT NULL,
  stage TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
CREATE TABLE quen_tasks (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  lead_id TEXT,
  status TEXT NOT NULL,
  due TEXT,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
CREATE INDEX quen_tasks_open ON quen_tasks (organization_id, status, due);
CREATE TABLE quen_calls (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  started TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
CREATE INDEX quen_calls_by_time ON quen_calls (organization_id, started);
CREATE TABLE quen_campaigns (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  id TEXT NOT NULL,
  created TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, id)
);
CREATE TABLE quen_front_desks (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  key TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, key)
);
)sql",
    // The lists' orders and the overview's figures read from indexes. A practice call is one on
    // the channel "browser": the column is the call's field of that name.
    R"sql(
ALTER TABLE quen_calls ADD COLUMN channel TEXT;
UPDATE quen_calls SET channel = json_extract(data, '$.channel');
CREATE INDEX quen_calls_by_channel ON quen_calls (organization_id, channel);
CREATE INDEX quen_leads_by_time ON quen_leads (organization_id, created DESC, id);
CREATE INDEX quen_leads_by_stage ON quen_leads (organization_id, stage);
CREATE INDEX quen_campaigns_by_time ON quen_campaigns (organization_id, created, id);
CREATE INDEX quen_calls_newest ON quen_calls (organization_id, started DESC, id);
DROP INDEX quen_calls_by_time;
)sql",
};

// Area holds a single registering function, so both sets of routes are joined here and get the
// same services.
void register_all(http::Router& router, const AreaServices& services) {
  register_routes(router, services);
  register_front_desk_routes(router, services);
}

}  // namespace

Area area() {
  return {"quen", kSchema, register_all};
}

}  // namespace zavo::areas::quen
