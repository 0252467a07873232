#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "jobs/job_admission.h"
#include "jobs/job_log.h"
#include "jobs/job_step.h"
#include "jobs/timer_queue.h"
#include "settings/job_settings.h"
#include "store/database.h"

namespace zavo::jobs {

// What work the last run of the server left going is marked with.
inline constexpr std::string_view kStoppedByRestart =
    "This work stopped when ZAVO ONE restarted. Ask again.";
// What work that broke on something unexpected is marked with; the log says what it was.
inline constexpr std::string_view kCouldNotFinish = "This work could not be finished.";

struct Submitted {
  std::string job_id;
};

// Runs work that takes seconds away from the HTTP workers, on a few threads of its own. A job
// holds a thread only while one of its steps runs: waiting between steps is a timer, so many
// paced jobs share the pool. Each job writes in short transactions of its own, and its row in
// `jobs` says whether it is running, succeeded or failed.
class JobRunner {
 public:
  using Log = std::function<void(std::string_view line)>;

  // Marks failed the work the last run left going, then starts the threads.
  JobRunner(store::Store& store, const settings::JobSettings& settings, Log log);
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;
  // Each thread finishes the step it is running; work not finished keeps its row as running, so
  // the next start marks it failed, and its readers are told the log ended.
  ~JobRunner();

  // Takes the work, or refuses it when its business or the whole server has as much going as
  // allowed. Touches no database, so a request may submit from inside its own transaction.
  std::variant<Submitted, Refusal> submit(JobRequest request);

  // A reader of the business's job: the kept events after `after`, then the new ones. Nothing
  // when the runner no longer holds the job (its row tells how it ended) or it is another
  // business's.
  std::shared_ptr<Subscription> subscribe(std::string_view organization_id, std::string_view job_id,
                                          std::uint64_t after = 0,
                                          Subscription::Notify notify = {});

 private:
  struct Job;
  using JobHandle = std::shared_ptr<Job>;

  void work(const std::stop_token& stop);
  // Runs the job's next step, then puts it back to run again (at once or on a timer) or finishes
  // it.
  void take_turn(const JobHandle& job);
  // `error` is empty for work that succeeded.
  void finish(Job& job, std::optional<std::string> error);

  store::Store& store_;
  const settings::JobSettings settings_;
  Log log_;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  JobAdmission admission_;
  std::unordered_map<std::string, JobHandle> jobs_;
  // Oldest first; past `finished_kept`, the oldest is forgotten.
  std::deque<std::string> finished_;
  std::deque<JobHandle> ready_;
  TimerQueue<JobHandle> waiting_;
  // Last, so they start once the rest is ready and stop before it goes.
  std::vector<std::jthread> threads_;
};

}  // namespace zavo::jobs
