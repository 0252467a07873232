#include "areas/account/dev_stream_route.h"

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "areas/job_stream.h"
#include "store/ids.h"

namespace zavo::areas::account {
namespace {

using http::Reply;
using http::StreamedCall;

constexpr auto kPieceInterval = std::chrono::milliseconds(100);
constexpr int kDefaultPieces = 100;
constexpr int kMostPieces = 1000;

// Each step tells its piece, then waits on the runner's timers, so a paced stream holds no thread.
jobs::Step piece_step(int piece) {
  return [piece](jobs::JobContext& job) -> jobs::StepOutcome {
    job.tell({{"piece", piece}});
    return jobs::Next{kPieceInterval};
  };
}

// The route is open to anyone, so each stream is a development business of its own: many can be
// held open at once, within the whole server's limit.
std::string stream_business() {
  return store::new_id("devstream");
}

std::optional<Reply> stream_test(jobs::JobRunner& jobs, StreamedCall& streamed) {
  if (!streamed.call.app.settings.development_sign_in) {
    return Reply::fail(404, "Development sign-in is off on this server.");
  }
  const auto pieces = streamed.call.body.value("pieces", nlohmann::json(kDefaultPieces));
  if (!pieces.is_number_integer() || pieces.get<int>() < 1 || pieces.get<int>() > kMostPieces) {
    return Reply::fail(400, "Ask for 1 to 1000 pieces.");
  }
  jobs::JobRequest request{stream_business(), "dev.stream_test", {}};
  for (int piece = 1; piece <= pieces.get<int>(); ++piece) {
    request.steps.push_back(piece_step(piece));
  }
  const std::string organization_id = request.organization_id;
  auto submitted = jobs.submit(std::move(request));
  if (const auto* refusal = std::get_if<jobs::Refusal>(&submitted)) {
    return Reply::fail(refusal->status, refusal->sentence);
  }
  return follow_job(jobs, streamed.call.db(), organization_id,
                    std::get<jobs::Submitted>(submitted).job_id, streamed.reply);
}

}  // namespace

void register_dev_stream_route(http::Router& router, jobs::JobRunner& jobs) {
  router.post_streamed("/v1/dev/stream-test", auth::Access::open,
                       [&jobs](StreamedCall& streamed) { return stream_test(jobs, streamed); });
}

}  // namespace zavo::areas::account
