#include "areas/job_stream.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "jobs/job_records.h"

namespace zavo::areas {
namespace {

// The runner ends every job's log with {"status": "succeeded"} or {"status": "failed", "error":
// ...}; steps tell their progress in objects of their own.
bool is_last_event(const nlohmann::json& event) {
  if (!event.is_object() || !event.contains("status")) {
    return false;
  }
  const auto& status = event["status"];
  return status == "succeeded" || status == "failed";
}

// Passes a job's events on to one streamed reply. It holds itself until the stream ends, so
// nothing above it needs to keep it; its wake-up holds it only weakly, so letting go of itself
// there lets go of its subscription, which the job's log still holds while it wakes the reader.
class JobFollower {
 public:
  explicit JobFollower(http::StreamedReply reply) : reply_(std::move(reply)) {}

  void start(std::shared_ptr<JobFollower> self, std::shared_ptr<jobs::Subscription> subscription) {
    {
      const std::lock_guard lock(mutex_);
      self_ = std::move(self);
      subscription_ = std::move(subscription);
    }
    pass_on();
  }

  // Sends whatever has come since the last time; called on the job's thread for each wake-up and
  // once on the request's worker when it starts.
  void pass_on() {
    const std::lock_guard lock(mutex_);
    if (!subscription_) {
      // Woken before it started, or after it stopped: start() takes what is waiting.
      return;
    }
    const auto taken = subscription_->take();
    for (const auto& event : taken.events) {
      const auto piece = nlohmann::json::parse(event.json);
      if (is_last_event(piece)) {
        reply_.finish(piece);
        stop();
        return;
      }
      if (!reply_.send(piece)) {
        stop();
        return;
      }
    }
    if (taken.ended) {
      // Cut off, or the runner stopped before the job ended: the reply is let go unfinished, so
      // the caller can tell it is incomplete.
      stop();
    }
  }

 private:
  void stop() {
    subscription_.reset();
    self_.reset();
  }

  std::mutex mutex_;
  const http::StreamedReply reply_;
  std::shared_ptr<jobs::Subscription> subscription_;
  std::shared_ptr<JobFollower> self_;
};

}  // namespace

std::optional<http::Reply> follow_job(jobs::JobRunner& runner, store::Connection& db,
                                      std::string_view organization_id, std::string_view job_id,
                                      const http::StreamedReply& reply) {
  auto follower = std::make_shared<JobFollower>(reply);
  auto subscription =
      runner.subscribe(organization_id, job_id, 0, [weak = std::weak_ptr<JobFollower>(follower)] {
        if (const auto held = weak.lock()) {
          held->pass_on();
        }
      });
  if (!subscription) {
    const auto row = jobs::find_job(db, organization_id, job_id);
    if (!row) {
      return http::Reply::fail(404, "This work was not found.");
    }
    nlohmann::json ended = {{"status", row->status}};
    if (row->error) {
      ended["error"] = *row->error;
    }
    return http::Reply::ok(ended);
  }
  // `follower` is held here too, so stopping at once never ends it inside its own call.
  follower->start(follower, std::move(subscription));
  return std::nullopt;
}

}  // namespace zavo::areas
