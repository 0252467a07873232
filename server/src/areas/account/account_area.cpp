#include "areas/account/account_area.h"

#include "areas/account/account_routes.h"

namespace zavo::areas::account {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  display_name TEXT NOT NULL,
  email TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE memberships (
  user_id TEXT NOT NULL REFERENCES users(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  role TEXT NOT NULL,
  PRIMARY KEY (user_id, organization_id)
);
CREATE TABLE org_settings (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (organization_id, key)
);
)sql",
    // Development sign-in reaches only people and businesses made for trying the console out:
    // the demo data and development sign-up, whose ids this server gave ("usr_..."). People who
    // signed up with the authentication service have its ids.
    R"sql(
ALTER TABLE users ADD COLUMN demo INTEGER NOT NULL DEFAULT 0;
ALTER TABLE organizations ADD COLUMN demo INTEGER NOT NULL DEFAULT 0;
UPDATE users SET demo = 1 WHERE id LIKE 'usr\_%' ESCAPE '\';
UPDATE organizations SET demo = 1 WHERE NOT EXISTS (
  SELECT 1 FROM memberships m JOIN users u ON u.id = m.user_id
  WHERE m.organization_id = organizations.id AND u.demo = 0);
)sql",
};

}  // namespace

Area area() {
  return {"account", kSchema, register_routes};
}

}  // namespace zavo::areas::account
