#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "store/database.h"

namespace zavo::jobs {

// Go on to the job's next step once `after` has passed (at once by default).
struct Next {
  std::chrono::milliseconds after{0};
};
// Run the same step again once `after` has passed: for a step that waits on something outside.
struct Again {
  std::chrono::milliseconds after{0};
};
// Stop here; the sentence is what the person who asked for the work is told.
struct Failed {
  std::string sentence;
};
using StepOutcome = std::variant<Next, Again, Failed>;

// What a step may do besides its own computing. A step runs on one of the runner's threads and
// holds no transaction between its writes.
class JobContext {
 public:
  virtual ~JobContext() = default;
  virtual const std::string& job_id() const = 0;
  virtual const std::string& organization_id() const = 0;
  // Runs `work` in a short write transaction of its own, committed when `work` returns.
  virtual void write(const std::function<void(store::Connection&)>& work) = 0;
  // Runs `work` in a read transaction that sees every write committed before it.
  virtual void read(const std::function<void(store::Connection&)>& work) = 0;
  // Adds a progress event to the job's log.
  virtual void tell(const nlohmann::json& message) = 0;
};

using Step = std::function<StepOutcome(JobContext&)>;

// A piece of work for one business: its kind ("office.draft", "team.reply") and its steps, run in
// order.
struct JobRequest {
  std::string organization_id;
  std::string kind;
  std::vector<Step> steps;
};

}  // namespace zavo::jobs
