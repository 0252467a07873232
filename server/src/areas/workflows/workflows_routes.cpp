/*
 * Handles the requests that start, list and resume follow-up drafting workflows. Starting one
 * checks the key, answers a repeated request from the stored workflow, and otherwise passes the
 * pause, connection and daily limit checks before creating steps, counting usage and recording the
 * event. Drafts are not written by the request that starts a workflow; a replay, a resume or the
 * office's sweep moves it on through the engine.
 */
#include "areas/workflows/workflows_routes.h"

#include <charconv>

#include "areas/audit/audit_log.h"
#include "areas/calls/call_records.h"
#include "areas/safety/safety_records.h"
#include "areas/safety/usage_limits.h"
#include "areas/workflows/workflow_engine.h"
#include "areas/workflows/workflow_records.h"

namespace zavo::areas::workflows {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using safety::kOfficeDrafts;
using safety::refuse_while_paused;

constexpr std::size_t kMaxKeyLength = 200;

// The context refers to the call's database and to the given phones without owning them, so it
// must not outlive the request. Its time is read once and also serves the usage count.
WorkflowContext context_of(const Call& call, const PushDelivery& phones) {
  WorkflowContext context{call.db(), call.caller.organization_id, call.request_id,
                          safety::approval_ttl_hours(call.db(), call.caller.organization_id),
                          store::now()};
  context.phones = &phones;
  return context;
}

Reply draft_follow_ups(Call& call, const PushDelivery& phones) {
  const auto& org = call.caller.organization_id;
  const auto key = call.header("Idempotency-Key");
  // A missing key is accepted and simply gives no replay protection, while a key that is present
  // but empty is refused.
  if (key && (key->empty() || key->size() > kMaxKeyLength)) {
    return Reply::fail(400, "The request's idempotency key must be 1 to 200 characters.");
  }
  const WorkflowContext context = context_of(call, phones);
  // The same key is the same press of the button: answer with the workflow it started, which
  // the office moves on unless the business is paused or its office connection revoked.
  if (key) {
    // The lookup comes before the limit check and the usage count, so pressing again neither uses
    // up drafts nor gets refused by today's limit.
    if (auto existing = find_workflow_by_key(call.db(), org, *key)) {
      if (safety::admin_status(call.db(), org).value("paused", false) ||
          !safety::connection_active(call.db(), org, "tesh")) {
        return Reply::ok(*existing);
      }
      // Not forced: a repeated press writes submitted steps but leaves a retryable one waiting
      // until its time has come.
      return Reply::ok(advance_workflow(context, std::move(*existing), false));
    }
  }
  if (auto refusal = refuse_while_paused(call)) {
    return *refusal;
  }
  if (auto refusal = safety::refuse_while_office_revoked(call)) {
    return *refusal;
  }
  const auto candidates = calls::calls_ready_to_draft(call.db(), org);
  const int used = safety::used_today(call.db(), org, kOfficeDrafts, context.now);
  // The request is taken whole or not at all. If the limit were 10 with 8 used, two calls would
  // pass (10 is not over 10) and three would be refused, with no workflow started and no call
  // marked.
  if (used + static_cast<int>(candidates.size()) > kOfficeDrafts.limit) {
    constexpr std::string_view kLimit =
        "Today's limit of office drafts is reached. It resets at midnight UTC.";
    record_event(call, "action.denied", "ZAVO ONE refused more follow-up drafts today.",
                 {{"rule", "daily_limit"}, {"reason", kLimit}});
    return Reply::refused(429, kLimit);
  }
  // With no calls ready this still stores an empty workflow under the key, so a replay finds it,
  // and the usage below grows by 0.
  const json workflow = start_workflow(context, candidates, key);
  safety::add_usage(call.db(), org, kOfficeDrafts, context.now,
                    static_cast<int>(candidates.size()));
  record_event(call, "workflow.started",
               candidates.empty()
                   ? call.caller.display_name + " asked for follow-up drafts; no call needed one."
                   : call.caller.display_name + " asked the office for " +
                         std::to_string(candidates.size()) +
                         (candidates.size() == 1 ? " follow-up draft." : " follow-up drafts.") +
                         " Nothing is sent.",
               {{"workflow_id", workflow["id"]}, {"calls", candidates.size()}});
  return Reply::ok(workflow);
}

Reply list_workflows(Call& call) {
  int limit = 5;
  if (const auto text = call.query("limit")) {
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), limit);
    // The end pointer must reach the end of the text, or "5x" would pass as 5. Empty text and
    // numbers too large for an int come back as errors from from_chars.
    if (error != std::errc() || end != text->data() + text->size() || limit < 1 || limit > 50) {
      return Reply::fail(400, "The limit must be a number from 1 to 50.");
    }
  }
  return Reply::ok({{"workflows", load_workflows(call.db(), call.caller.organization_id, limit)}});
}

Reply resume_workflow(Call& call, const PushDelivery& phones) {
  const std::string force = call.query("force").value_or("false");
  if (force != "true" && force != "false") {
    return Reply::fail(400, "Force must be true or false.");
  }
  // The search is limited to the caller's organization, so another business's workflow id gives
  // the same 404 as an unknown one. It runs before the pause check, so a wrong id gets 404 even
  // while paused.
  auto workflow = find_workflow(call.db(), call.caller.organization_id, call.path_part(1));
  if (!workflow) {
    return Reply::fail(404, "That draft request couldn't be found.");
  }
  if (auto refusal = refuse_while_paused(call)) {
    return *refusal;
  }
  if (auto refusal = safety::refuse_while_office_revoked(call)) {
    return *refusal;
  }
  // Recorded before the workflow moves, so the event appears even when no step turns out to be
  // due.
  record_event(call, "workflow.resumed",
               call.caller.display_name + (force == "true" ? " retried the draft request now."
                                                           : " checked on the draft request."),
               {{"workflow_id", (*workflow)["id"]}, {"force", force == "true"}});
  // Force skips only the wait of retryable steps; done and failed steps stay as they are.
  return Reply::ok(
      advance_workflow(context_of(call, phones), std::move(*workflow), force == "true"));
}

}  // namespace

// Each POST handler captures its own copy of services.push, which the context then points to while
// a request runs.
void register_routes(http::Router& router, const AreaServices& services) {
  router.post("/v1/workflows/follow-up-drafts", Access::operate,
              [phones = services.push](Call& call) { return draft_follow_ups(call, phones); });
  router.get("/v1/workflows", Access::member, list_workflows);
  router.post(std::string("/v1/workflows/") + http::kId + "/resume", Access::operate,
              [phones = services.push](Call& call) { return resume_workflow(call, phones); });
}

}  // namespace zavo::areas::workflows
