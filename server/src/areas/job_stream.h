#pragma once

#include <optional>
#include <string_view>

#include "http/reply.h"
#include "http/streamed_reply.h"
#include "jobs/job_runner.h"
#include "store/database.h"

namespace zavo::areas {

// Follows a business's job into a streamed reply: each progress event as a line as it comes, the
// job's last event ({"status":"succeeded"} or {"status":"failed","error":...}) as the final
// object. The job never waits for the stream: a caller who leaves or reads too slowly is no longer
// followed, and the job goes on to store its result. Returns nothing once it follows the job, or
// the reply to give at once: how the job's row says it ended when the runner no longer holds it,
// or 404 when there is no such job.
std::optional<http::Reply> follow_job(jobs::JobRunner& runner, store::Connection& db,
                                      std::string_view organization_id, std::string_view job_id,
                                      const http::StreamedReply& reply);

}  // namespace zavo::areas
