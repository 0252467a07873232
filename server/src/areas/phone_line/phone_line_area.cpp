#include "areas/phone_line/phone_line_area.h"

#include "areas/phone_line/phone_line_routes.h"

namespace zavo::areas::phone_line {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE phone_lines (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  zavo_line INTEGER NOT NULL DEFAULT 0,
  phone_number TEXT,
  account_sid TEXT,
  account_name TEXT,
  sealed_token TEXT,
  last_error TEXT,
  updated_at TEXT NOT NULL
);
)sql",
};

}  // namespace

Area area() {
  return {"phone_line", kSchema, register_routes};
}

}  // namespace zavo::areas::phone_line
