#pragma once

#include "http/router.h"
#include "jobs/job_runner.h"

namespace zavo::areas::account {

// POST /v1/dev/stream-test {"pieces": n}, while development sign-in is on: a streamed call that
// runs a job of n steps, each telling a piece ({"piece": i}) then waiting 100 ms on the runner's
// timers, and follows it, ending with the job's last event ({"status": "succeeded"}); for trying
// out and measuring streamed replies of jobs with no work of their own.
void register_dev_stream_route(http::Router& router, jobs::JobRunner& jobs);

}  // namespace zavo::areas::account
