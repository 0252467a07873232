#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/push_delivery.h"
#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::workflows {

// A follow-up drafting workflow asks the office (the automated writers) for one draft per call.
// Its steps move on when the office next works on it (its sweep, a replayed request or a resume):
// a submitted step is written and becomes a follow-up approval; a step the office could not write
// waits as "retryable" until its next try (or a forced retry).
struct WorkflowContext {
  store::Connection& db;
  std::string organization_id;
  std::string correlation_id;
  int approval_ttl_hours;
  store::TimePoint now;
  // Told when the office writes drafts: the phones of those who asked about approvals. None for
  // the demo's history.
  const PushDelivery* phones = nullptr;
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
// Moves on every workflow of the business with a submitted step or a retryable one that is due,
// as the office does on its own, unless the office connection is revoked; returns how many moved.
std::size_t advance_due(store::Connection& db, std::string_view organization_id,
                        store::TimePoint now, std::string_view correlation_id,
                        const PushDelivery& phones);

// Stores a workflow as it is (demo history); returns its id.
std::string insert_workflow(store::Connection& db, std::string_view organization_id,
                            nlohmann::json workflow);

}  // namespace zavo::areas::workflows
