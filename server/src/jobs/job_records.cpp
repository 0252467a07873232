/*
 * Keeps one row per job, inserted as running and later moved to succeeded or failed, by its own
 * finish or by the sweep over leftovers. Both updates match only running rows, so a final status
 * is never overwritten. The functions work on the caller's connection and open no transaction of
 * their own.
 */
#include "jobs/job_records.h"

namespace zavo::jobs {
namespace {

// Each step moves the table one version on. A shipped step is never edited. The business is
// not a foreign key: the runner sits below the areas that own the businesses' table.
constexpr std::string_view kSteps[] = {
    R"sql(
CREATE TABLE jobs (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('running', 'succeeded', 'failed')),
  created_at TEXT NOT NULL,
  finished_at TEXT,
  error TEXT
);
CREATE INDEX jobs_by_org ON jobs (organization_id, created_at);
CREATE INDEX jobs_running ON jobs (status) WHERE status = 'running';
)sql",
};

}  // namespace

store::Schema job_schema() {
  return {"jobs", kSteps};
}

// The status is written as 'running' whatever `job.status` holds; `finished_at` and `error` are
// not read either and start as NULL.
void record_started(store::Connection& db, const JobRecord& job) {
  db.prepare(
        "INSERT INTO jobs (id, organization_id, kind, status, created_at) "
        "VALUES (?, ?, ?, 'running', ?)")
      .bind_all(job.id, job.organization_id, job.kind, job.created_at)
      .run();
}

// An unknown or already finished id matches no row, and the caller is not told.
void record_finished(store::Connection& db, std::string_view id,
                     const std::optional<std::string>& error, store::TimePoint at) {
  db.prepare(
        "UPDATE jobs SET status = ?, finished_at = ?, error = ? "
        "WHERE id = ? AND status = 'running'")
      .bind_all(error ? "failed" : "succeeded", store::iso_utc(at), error, id)
      .run();
}

// Takes in the running rows of every business, so it must come before new work starts: later it
// would fail live jobs too.
std::int64_t fail_unfinished(store::Connection& db, std::string_view sentence,
                             store::TimePoint at) {
  db.prepare(
        "UPDATE jobs SET status = 'failed', finished_at = ?, error = ? WHERE status = 'running'")
      .bind_all(store::iso_utc(at), sentence)
      .run();
  return db.changes();
}

// The id is already unique; matching the business as well makes another business's job read as not
// found.
std::optional<JobRecord> find_job(store::Connection& db, std::string_view organization_id,
                                  std::string_view id) {
  auto statement = db.prepare(
      "SELECT id, organization_id, kind, status, created_at, finished_at, error FROM jobs "
      "WHERE organization_id = ? AND id = ?");
  statement.bind_all(organization_id, id);
  if (!statement.step()) {
    return std::nullopt;
  }
  // Read by position, so the SELECT list and the fields of JobRecord must keep the same order.
  return JobRecord{statement.text(0),         statement.text(1), statement.text(2),
                   statement.text(3),         statement.text(4), statement.optional_text(5),
                   statement.optional_text(6)};
}

}  // namespace zavo::jobs
