/*
 * Turns calls into follow-up approvals, one workflow step per call, with the workflow kept as a
 * JSON document. start_workflow only queues steps as "submitted"; later passes through
 * advance_workflow or advance_due reach move_on, which tries the steps that are due. A try ends in
 * "done", "failed" or "retryable", and the workflow's own state is then derived from its steps
 * before it is saved. That saved state decides whether advance_due loads the workflow again, so
 * step changes and the summary have to be stored together.
 */
#include "areas/workflows/workflow_engine.h"

#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/calls/call_records.h"
#include "areas/push/push_notices.h"
#include "areas/safety/safety_records.h"
#include "areas/workflows/workflow_records.h"
#include "store/ids.h"

namespace zavo::areas::workflows {
namespace {

constexpr int kMaxAttempts = 3;
constexpr auto kRetryAfter = std::chrono::minutes(5);
constexpr std::string_view kWriter = "Follow-up writer";

// A step without a state reads as an empty string and so matches none of the named states.
int count_state(const nlohmann::json& steps, std::string_view state) {
  int count = 0;
  for (const auto& step : steps) {
    count += step.value("state", "") == state ? 1 : 0;
  }
  return count;
}

// Has to run after the steps change and before the workflow is stored, because unfinished
// workflows are found by the stored state.
void refresh_summary(nlohmann::json& workflow) {
  workflow["state"] = workflow_state(workflow["steps"]);
  workflow["step_counts"] = step_counts(workflow["steps"]);
}

// The office writes the draft: it becomes a follow-up approval.
void write_draft(const WorkflowContext& context, nlohmann::json& step) {
  // Reads the call afresh instead of using the short copy in the step, so the draft reflects the
  // record as it is now.
  const auto call =
      calls::find_call(context.db, context.organization_id, step["call_id"].get<std::string>());
  if (!call) {
    // This is final: move_on tries only submitted, pending and retryable steps, so a failed one is
    // not picked up again, even when forced.
    step["state"] = "failed";
    step["last_error"] = "The call is no longer in ZAVO ONE.";
    return;
  }
  const auto& idea = (*call)["draft_idea"];
  nlohmann::json draft = {
      {"subject", idea["subject"]},
      {"contact_name", (*call)["contact_name"]},
      {"need", (*call)["need"]},
      {"content", idea["content"]},
      {"channel", idea["channel"]},
      {"call_summary", (*call)["summary"]},
      {"generated_by", kWriter},
      {"confidence", (*call)["contact_name"].is_null() ? 0.62 : 0.88},
      {"source_refs",
       {{"outcome", (*call)["outcome"]},
        {"source_timestamp", (*call)["source_timestamp"]},
        {"external_id", (*call)["external_id"]},
        {"tesh", {{"request_id", step["id"]}}}}},
  };
  // The key is left out altogether when the call has no priority, rather than stored as null.
  if (!(*call)["priority"].is_null()) {
    draft["priority"] = (*call)["priority"];
  }
  // Comes before the step is marked done, since the step and the audit entry both refer to the new
  // approval's id.
  const auto approval = approvals::insert_approval(
      context.db, context.organization_id,
      {{"requested_by", kWriter}, {"draft", draft}, {"call_id", (*call)["id"]}}, context.now,
      context.approval_ttl_hours);
  step["state"] = "done";
  step["approval_id"] = approval["id"];
  // Clears what an earlier retryable try left behind, so a done step shows neither an old error
  // nor a next try.
  step["last_error"] = nullptr;
  step["next_attempt_at"] = nullptr;
  audit::record(context.db,
                {.organization_id = context.organization_id,
                 .action = "draft.written",
                 .sentence = "The office wrote " + approvals::follow_up_subject(approval) +
                             ". It waits for your OK; nothing is sent.",
                 .actor_name = std::string(kWriter),
                 .correlation_id = context.correlation_id,
                 .metadata = {{"approval_id", approval["id"]}, {"workflow_step_id", step["id"]}},
                 .at = context.now});
}

void attempt(const WorkflowContext& context, nlohmann::json& step) {
  // Counted before the check below, so a new step sees 1 here. Without a contact name it becomes
  // retryable; its next try counts 2, skips the check and writes the draft with confidence 0.62. A
  // named caller's draft is written on the first try with 0.88.
  step["attempts"] = step.value("attempts", 0) + 1;
  // A caller without a name is the case the office cannot write on the first try: it has to
  // look the call up again before it knows how to greet them.
  if (step["attempts"] == 1 && step["call"]["contact_name"].is_null()) {
    step["state"] = "retryable";
    step["last_error"] = "The office could not tell who the message is for. It will try again.";
    // A step tried at 10:00 is due again from 10:05 exactly, as move_on accepts a time equal to
    // now.
    step["next_attempt_at"] = store::iso_utc(context.now + kRetryAfter);
    audit::record(
        context.db,
        {.organization_id = context.organization_id,
         .action = "workflow.step.failed",
         .sentence = "The office could not write a follow-up for call #" +
                     step["call"]["quen_call_id"].get<std::string>() + " yet. It will try again.",
         .actor_name = std::string(kWriter),
         .correlation_id = context.correlation_id,
         .metadata = {{"error", step["last_error"]}, {"workflow_step_id", step["id"]}},
         .at = context.now});
    return;
  }
  write_draft(context, step);
}

// Tries every step that is due; saves the workflow and says so when any moved.
bool move_on(const WorkflowContext& context, nlohmann::json& workflow, bool force) {
  bool changed = false;
  // Taken before the loop so that only steps finished in this pass lead to a push notice.
  const int done_before = count_state(workflow["steps"], "done");
  // Each step gets at most one try per pass. Even with `force`, a submitted step that turns
  // retryable here waits for the next pass.
  for (auto& step : workflow["steps"]) {
    const std::string state = step.value("state", "");
    if (state == "submitted" || state == "pending") {
      attempt(context, step);
      changed = true;
    } else if (state == "retryable") {
      // When no time can be read from the step, it counts as due, so it cannot be stuck waiting.
      const auto next = store::parse_iso_utc(step.value("next_attempt_at", ""));
      if (force || !next || *next <= context.now) {
        attempt(context, step);
        changed = true;
      }
    }
  }
  if (changed) {
    refresh_summary(workflow);
    save_workflow(context.db, context.organization_id, workflow);
  }
  // Runs after the save, and a pass that only produced retries or failures tells nobody.
  if (context.phones != nullptr && count_state(workflow["steps"], "done") > done_before) {
    push::tell_waiting_approvals(context.db, *context.phones, context.organization_id);
  }
  return changed;
}

}  // namespace

// The order of the checks is the rule: work still to do outranks finished results. One done, one
// failed and one retryable step give "retryable"; once the retry is done, the same workflow
// becomes "completed_with_failures". Only when no step is done does a failure make it "failed".
std::string workflow_state(const nlohmann::json& steps) {
  if (steps.empty()) {
    return "completed_no_candidates";
  }
  const int done = count_state(steps, "done");
  const int failed = count_state(steps, "failed");
  if (count_state(steps, "retryable") > 0) {
    return "retryable";
  }
  if (count_state(steps, "submitted") + count_state(steps, "pending") > 0) {
    return "waiting_for_tesh";
  }
  if (failed == 0) {
    return "awaiting_review";
  }
  return done > 0 ? "completed_with_failures" : "failed";
}

// States with no steps are left out, so two done and one failed give {"done": 2, "failed": 1}.
nlohmann::json step_counts(const nlohmann::json& steps) {
  nlohmann::json counts = nlohmann::json::object();
  for (const char* state : {"done", "submitted", "pending", "retryable", "failed"}) {
    if (const int count = count_state(steps, state); count > 0) {
      counts[state] = count;
    }
  }
  return counts;
}

// Writes no drafts itself; the steps wait for a later pass. An empty list of calls still stores a
// workflow, in the state "completed_no_candidates".
nlohmann::json start_workflow(const WorkflowContext& context,
                              const std::vector<nlohmann::json>& calls,
                              const std::optional<std::string>& idempotency_key) {
  nlohmann::json steps = nlohmann::json::array();
  for (const auto& call : calls) {
    steps.push_back(
        {{"id", store::new_id("step")},
         {"state", "submitted"},
         {"call_id", call["id"]},
         {"call", {{"quen_call_id", call["external_id"]}, {"contact_name", call["contact_name"]}}},
         {"last_error", nullptr},
         {"attempts", 0},
         {"max_attempts", kMaxAttempts},
         {"next_attempt_at", nullptr}});
    // Marked when the step is queued, not when the draft exists, so the call already counts as
    // drafted while its step waits or retries.
    calls::mark_drafted(context.db, context.organization_id, call["id"].get<std::string>());
  }
  nlohmann::json workflow = {{"created_at", store::iso_utc(context.now)}, {"steps", steps}};
  refresh_summary(workflow);
  // Must be set before the insert, which reads the row's id from the document.
  workflow["id"] = store::new_id("wf");
  insert_workflow_record(context.db, context.organization_id, workflow, idempotency_key);
  return workflow;
}

// Works on its own copy, so the caller must use the returned workflow to see the changes. If no
// step was due, it comes back unchanged and nothing is saved.
nlohmann::json advance_workflow(const WorkflowContext& context, nlohmann::json workflow,
                                bool force) {
  move_on(context, workflow, force);
  return workflow;
}

std::size_t advance_due(store::Connection& db, std::string_view organization_id,
                        store::TimePoint now, std::string_view correlation_id,
                        const PushDelivery& phones) {
  // The office drafts nothing while its connection is revoked; the steps wait for it.
  if (!safety::connection_active(db, organization_id, "tesh")) {
    return 0;
  }
  auto workflows = load_unfinished_workflows(db, organization_id);
  if (workflows.empty()) {
    return 0;
  }
  // One context serves the whole sweep, so all its workflows share the same clock reading,
  // correlation id and approval lifetime.
  WorkflowContext context{db, std::string(organization_id), std::string(correlation_id),
                          safety::approval_ttl_hours(db, organization_id), now};
  context.phones = &phones;
  std::size_t moved = 0;
  for (auto& workflow : workflows) {
    // Counts workflows, not steps: three drafts written in one workflow add 1. Without force,
    // retryable steps keep to their waiting time.
    moved += move_on(context, workflow, false) ? 1 : 0;
  }
  return moved;
}

// Replaces any id the document brings and derives its state and counts from its steps, which are
// stored untouched. No idempotency key is attached.
std::string insert_workflow(store::Connection& db, std::string_view organization_id,
                            nlohmann::json workflow) {
  const std::string id = store::new_id("wf");
  workflow["id"] = id;
  refresh_summary(workflow);
  insert_workflow_record(db, organization_id, workflow, std::nullopt);
  return id;
}

}  // namespace zavo::areas::workflows
