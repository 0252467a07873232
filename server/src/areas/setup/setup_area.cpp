#include "areas/setup/setup_area.h"

#include "areas/setup/setup_routes.h"

namespace zavo::areas::setup {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE tours (
  user_id TEXT NOT NULL REFERENCES users(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  how TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, organization_id)
);
)sql",
};

}  // namespace

Area area() {
  return {"setup", kSchema, register_routes};
}

}  // namespace zavo::areas::setup
