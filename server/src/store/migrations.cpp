/*
 * Brings a database up to the newest schema by running, in order, the steps it has not had yet.
 * The file itself carries its version number, which is also the index of the next step to run.
 * Each step commits together with its new number, so an interrupted run can simply be started
 * again. In the schema, a business's rows refer to organizations, larger records keep a JSON
 * document beside the columns used for lookups, and triggers stop audit events from being changed
 * or deleted.
 */
#include "store/migrations.h"

#include <array>
#include <string_view>

namespace zavo::store {
namespace {

// Each entry moves the schema from version i to i + 1. Entries are never edited once shipped:
// a change is a new entry.
constexpr std::array<std::string_view, 2> kSteps = {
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
CREATE TABLE approvals (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX approvals_by_org ON approvals (organization_id, created_at);
CREATE TABLE workflows (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  idempotency_key TEXT,
  created_at TEXT NOT NULL,
  data TEXT NOT NULL,
  UNIQUE (organization_id, idempotency_key)
);
CREATE INDEX workflows_by_org ON workflows (organization_id, created_at);
CREATE TABLE connections (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  provider TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, provider)
);
CREATE TABLE office_drafts (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX office_drafts_by_org ON office_drafts (organization_id, created_at);
CREATE TABLE tours (
  user_id TEXT NOT NULL REFERENCES users(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  how TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, organization_id)
);
CREATE TABLE usage (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  day TEXT NOT NULL,
  kind TEXT NOT NULL,
  used INTEGER NOT NULL,
  PRIMARY KEY (organization_id, day, kind)
);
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
    // Every read of approvals first expires the overdue pending ones.
    R"sql(
CREATE INDEX approvals_pending_by_expiry ON approvals (organization_id, status, expires_at);
)sql",
};

// SQLite keeps user_version in the database file and starts it at 0, so a new file gets every
// step.
int schema_version(Database& db) {
  auto statement = db.prepare("PRAGMA user_version");
  statement.step();
  return static_cast<int>(statement.integer(0));
}

}  // namespace

int migrate(Database& db) {
  const int before = schema_version(db);
  // A file at version 1 skips the tables, runs kSteps[1] for the new index and ends at 2. A file
  // already at 2, or at a higher number, is left as it is.
  for (int version = before; version < static_cast<int>(kSteps.size()); ++version) {
    // One transaction per step: if a later step fails, the earlier ones stay and the next run
    // resumes at the failed one.
    Transaction transaction(db);
    db.execute_script(kSteps[static_cast<std::size_t>(version)]);
    db.execute_script("PRAGMA user_version = " + std::to_string(version + 1));
    transaction.commit();
  }
  // The version found at the start, not the one reached: 0 tells the caller that no step had run
  // before.
  return before;
}

}  // namespace zavo::store
