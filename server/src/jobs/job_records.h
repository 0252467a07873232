#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"
#include "store/schema.h"

namespace zavo::jobs {

// The runner's own table: one row per piece of work, from its first step on.
store::Schema job_schema();

struct JobRecord {
  std::string id;
  std::string organization_id;
  std::string kind;
  std::string status;  // "running", "succeeded" or "failed"
  std::string created_at;
  std::optional<std::string> finished_at;
  std::optional<std::string> error;
};

void record_started(store::Connection& db, const JobRecord& job);
// `error` is empty for work that succeeded.
void record_finished(store::Connection& db, std::string_view id,
                     const std::optional<std::string>& error, store::TimePoint at);
// Work the last run of the server left going can never finish now; returns how much there was.
std::int64_t fail_unfinished(store::Connection& db, std::string_view sentence, store::TimePoint at);
std::optional<JobRecord> find_job(store::Connection& db, std::string_view organization_id,
                                  std::string_view id);

}  // namespace zavo::jobs
