/*
 * Runs jobs step by step on a small pool of threads. submit() admits a job and puts it in ready_;
 * a thread in work() pops it and take_turn() runs one step with no lock held. The job then goes
 * back to ready_, into waiting_ until its timer is due, or through finish(). While the threads
 * run, mutex_ guards admission_ and the job containers; a job's step position needs no lock
 * because a job sits in at most one queue and leaves it for its turn.
 */
#include "jobs/job_runner.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "jobs/job_records.h"
#include "store/clock.h"
#include "store/ids.h"

namespace zavo::jobs {
namespace {

using Clock = std::chrono::steady_clock;

// Commits only when `work` returns normally; an exception skips the commit and reaches the caller.
// The transaction is declared after the writer, so it is destroyed first.
void in_write_transaction(store::Store& store,
                          const std::function<void(store::Connection&)>& work) {
  auto writer = store.writer();
  store::Transaction transaction(*writer);
  work(*writer);
  transaction.commit();
}

// Lives on the stack for one turn and keeps references into the job, which the caller's handle
// holds alive meanwhile.
class StepContext final : public JobContext {
 public:
  StepContext(store::Store& store, const std::string& job_id, const std::string& organization_id,
              JobLog& log)
      : store_(store), job_id_(job_id), organization_id_(organization_id), log_(log) {}

  const std::string& job_id() const override { return job_id_; }
  const std::string& organization_id() const override { return organization_id_; }
  void write(const std::function<void(store::Connection&)>& work) override {
    in_write_transaction(store_, work);
  }
  void read(const std::function<void(store::Connection&)>& work) override {
    auto reader = store_.reader();
    store::Transaction transaction(*reader);
    work(*reader);
    transaction.commit();
  }
  void tell(const nlohmann::json& message) override { log_.append(message.dump()); }

 private:
  store::Store& store_;
  const std::string& job_id_;
  const std::string& organization_id_;
  JobLog& log_;
};

}  // namespace

struct JobRunner::Job {
  Job(std::string job_id, JobRequest job_request, const settings::JobSettings& settings)
      : id(std::move(job_id)),
        request(std::move(job_request)),
        log({settings.events_kept, settings.event_bytes_kept},
            {settings.reader_backlog, settings.reader_backlog_bytes}) {}

  const std::string id;
  const JobRequest request;
  // Taken at submission, so the row shows when the work was asked for although it is written only
  // at the first turn.
  const store::TimePoint submitted_at = store::now();
  // Touched only by the thread running the job's turn; turns of one job never overlap.
  std::size_t next_step = 0;
  bool recorded = false;
  JobLog log;
};

JobRunner::JobRunner(store::Store& store, const settings::JobSettings& settings, Log log)
    : store_(store),
      settings_(settings),
      log_(std::move(log)),
      admission_(settings.per_business, settings.in_all) {
  std::int64_t stopped = 0;
  // Done before any thread exists, so no job of this run can be among the unfinished rows.
  in_write_transaction(store_, [&](store::Connection& db) {
    stopped = fail_unfinished(db, kStoppedByRestart, store::now());
  });
  if (stopped > 0) {
    log_("jobs: work the last run left going was marked failed (" + std::to_string(stopped) + ").");
  }
  const std::size_t count = std::max<std::size_t>(settings_.threads, 1);
  for (std::size_t i = 0; i < count; ++i) {
    threads_.emplace_back([this](const std::stop_token& stop) { work(stop); });
  }
}

JobRunner::~JobRunner() {
  // Asking all threads first lets them wind down side by side; clear() then joins them, and only
  // after that is jobs_ read without the lock.
  for (auto& thread : threads_) {
    thread.request_stop();
  }
  threads_.clear();
  for (const auto& [id, job] : jobs_) {
    job->log.close();
  }
}

std::variant<Submitted, Refusal> JobRunner::submit(JobRequest request) {
  auto job = std::make_shared<Job>(store::new_id("job"), std::move(request), settings_);
  const std::lock_guard lock(mutex_);
  // A refusal returns before the job is stored anywhere, so there is nothing to undo.
  if (auto refusal = admission_.admit(job->request.organization_id)) {
    return *std::move(refusal);
  }
  jobs_.emplace(job->id, job);
  ready_.push_back(job);
  wake_.notify_one();
  return Submitted{job->id};
}

std::shared_ptr<Subscription> JobRunner::subscribe(std::string_view organization_id,
                                                   std::string_view job_id, std::uint64_t after,
                                                   Subscription::Notify notify) {
  JobHandle job;
  {
    const std::lock_guard lock(mutex_);
    const auto found = jobs_.find(std::string(job_id));
    if (found == jobs_.end() || found->second->request.organization_id != organization_id) {
      return nullptr;
    }
    // The copied handle keeps the job alive after the lock is dropped, even if finish() forgets it
    // meanwhile.
    job = found->second;
  }
  return job->log.subscribe(after, std::move(notify));
}

void JobRunner::work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    for (auto& due : waiting_.take_due(Clock::now())) {
      ready_.push_back(std::move(due));
    }
    if (!ready_.empty()) {
      // Several timers may come due together; the other sleepers are woken to share what this
      // thread does not take.
      if (ready_.size() > 1) {
        wake_.notify_all();
      }
      JobHandle job = std::move(ready_.front());
      ready_.pop_front();
      lock.unlock();
      take_turn(job);
      lock.lock();
      continue;
    }
    // Idle threads sleep until the earliest timer, or until there is work or an earlier timer.
    const auto due = waiting_.next_due();
    const auto changed = [&] { return !ready_.empty() || waiting_.next_due() != due; };
    if (due) {
      wake_.wait_until(lock, stop, *due, changed);
    } else {
      wake_.wait(lock, stop, changed);
    }
  }
}

void JobRunner::take_turn(const JobHandle& job) {
  StepContext context(store_, job->id, job->request.organization_id, job->log);
  // Starting from Next lets a job without steps end as succeeded: next_step becomes 1, which is
  // not below 0.
  StepOutcome outcome = Next{};
  try {
    if (!job->recorded) {
      context.write([&](store::Connection& db) {
        record_started(db, {job->id, job->request.organization_id, job->request.kind, "running",
                            store::iso_utc(job->submitted_at), std::nullopt, std::nullopt});
      });
      job->recorded = true;
    }
    if (job->next_step < job->request.steps.size()) {
      outcome = job->request.steps[job->next_step](context);
    }
  } catch (const std::exception& error) {
    log_("jobs: " + job->request.kind + " " + job->id + ": " + error.what());
    finish(*job, std::string(kCouldNotFinish));
    return;
  }
  if (const auto* failed = std::get_if<Failed>(&outcome)) {
    finish(*job, failed->sentence);
    return;
  }
  std::chrono::milliseconds after{0};
  if (const auto* next = std::get_if<Next>(&outcome)) {
    after = next->after;
    // With three steps, next_step goes from 2 to 3 after the last one and the job finishes at
    // once, whatever `after` says. Again leaves next_step alone, so the same step runs next.
    if (++job->next_step >= job->request.steps.size()) {
      finish(*job, std::nullopt);
      return;
    }
  } else {
    after = std::get<Again>(outcome).after;
  }
  // Queued last: once the lock is released another thread may take the job, so next_step must
  // already be settled. Joining at the back lets other ready jobs go first.
  const std::lock_guard lock(mutex_);
  if (after <= std::chrono::milliseconds::zero()) {
    ready_.push_back(job);
  } else {
    waiting_.add(Clock::now() + after, job);
  }
  wake_.notify_one();
}

void JobRunner::finish(Job& job, std::optional<std::string> error) {
  if (job.recorded) {
    // A row that cannot be finished now stays running and is marked failed at the next start.
    try {
      in_write_transaction(
          store_, [&](store::Connection& db) { record_finished(db, job.id, error, store::now()); });
    } catch (const std::exception& failure) {
      log_("jobs: " + job.request.kind + " " + job.id + ": " + failure.what());
    }
  }
  // Room is made before readers hear the work ended, so one who asks again at once is let in.
  {
    const std::lock_guard lock(mutex_);
    admission_.release(job.request.organization_id);
    finished_.push_back(job.id);
    // With finished_kept at 0 the job just added is dropped here at once; `job` stays valid
    // because the caller still holds a handle.
    if (finished_.size() > settings_.finished_kept) {
      jobs_.erase(finished_.front());
      finished_.pop_front();
    }
  }
  nlohmann::json last = {{"status", error ? "failed" : "succeeded"}};
  if (error) {
    last["error"] = *error;
  }
  job.log.append(last.dump());
  job.log.close();
}

}  // namespace zavo::jobs
