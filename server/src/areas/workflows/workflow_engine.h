#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::workflows {

// A follow-up drafting workflow asks the office (the automated writers) for one draft per call.
// Its steps move on when the workflow is next read: a submitted step is written and becomes a
// follow-up approval; a step the office could not write waits as "retryable" until its next try
// (or a forced retry).
struct WorkflowContext {
  store::Connection& db;
  std::string organization_id;
  std::string correlation_id;
  int approval_ttl_hours;
  store::TimePoint now;
};

// The workflow's state from its steps' states.
std::string workflow_state(const nlohmann::json& steps);
nlohmann::json step_counts(const nlohmann::json& steps);

nlohmann::json start_workflow(const WorkflowContext& context,
                              const std::vector<nlohmann::json>& calls,
                              const std::optional<std::string>& idempotency_key);
// Moves the workflow on, saves it and returns it.
nlohmann::json advance_workflow(const WorkflowContext& context, nlohmann::json workflow,
                                bool force);

// Stores a workflow as it is (demo history); returns its id.
std::string insert_workflow(store::Connection& db, std::string_view organization_id,
                            nlohmann::json workflow);

}  // namespace zavo::areas::workflows
