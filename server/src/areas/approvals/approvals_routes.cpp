#include "areas/approvals/approvals_routes.h"

#include <algorithm>

#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/safety/safety_records.h"
#include "http/json_body.h"

namespace zavo::areas::approvals {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using safety::refuse_while_paused;

constexpr std::string_view kNotFound = "That approval couldn't be found.";

Reply list_approvals(Call& call) {
  // One time serves the whole list, so all approvals are judged at the same moment. The "expired"
  // status set here exists only in the reply.
  const std::string now = store::iso_utc(store::now());
  auto approvals = load_approvals(call.db(), call.caller.organization_id);
  for (auto& approval : approvals) {
    show_as_of(approval, now);
  }
  return Reply::ok({{"approvals", approvals}});
}

// The approval to decide, or the reply that says why it can't be.
std::variant<json, Reply> pending_approval(Call& call, const ApprovedActions& actions) {
  expire_overdue(call.db(), call.caller.organization_id, store::now(), call.request_id, actions);
  auto approval = find_approval(call.db(), call.caller.organization_id, call.path_part(1));
  if (!approval) {
    return Reply::fail(404, kNotFound);
  }
  if ((*approval)["status"] == "expired") {
    return Reply::refused(409, "This request expired before anyone decided. Ask for it again.");
  }
  if ((*approval)["status"] != "pending") {
    return Reply::fail(
        409, "This was already decided by " +
                 (*approval).value("decided_by", json("someone else")).get<std::string>() + ".");
  }
  if (auto refusal = refuse_while_paused(call)) {
    return *refusal;
  }
  return std::move(*approval);
}

// Changes the caller's document as well as the stored one, so the handlers can return the same
// object as the reply. Without a reason, "decision_reason" is stored as null.
void decide(Call& call, json& approval, std::string_view status,
            const std::optional<std::string>& reason) {
  approval["status"] = status;
  approval["decided_by"] = call.caller.display_name;
  approval["decided_at"] = store::iso_utc(store::now());
  approval["decision_reason"] = reason ? json(*reason) : json();
  save_approval(call.db(), call.caller.organization_id, approval);
}

Reply approve(Call& call, const ApprovedActions& actions) {
  http::BodyFields fields(call.body);
  const auto digest = fields.text("action_digest");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (!digest || digest->empty()) {
    return Reply::fail(400, "Approving needs the approval's action digest.");
  }
  auto found = pending_approval(call, actions);
  if (auto* reply = std::get_if<Reply>(&found)) {
    return *reply;
  }
  auto& approval = std::get<json>(found);
  // The digest ties the decision to the exact words or action that was shown.
  if (*digest != action_digest(approval)) {
    return Reply::fail(409,
                       "This changed since you opened it. Refresh the page and check it again.");
  }
  decide(call, approval, "approved", std::nullopt);
  record_event(call, "approval.approved",
               call.caller.display_name + " approved " + approval_subject(approval, actions) +
                   ". Nothing runs until someone presses Run.",
               {{"approval_id", approval["id"]}});
  return Reply::ok(approval);
}

Reply reject(Call& call, const ApprovedActions& actions) {
  http::BodyFields fields(call.body);
  auto reason = fields.text("reason");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (reason) {
    reason = http::trim(*reason);
    if (reason->empty()) {
      reason.reset();
    } else if (http::character_count(*reason) > 300) {
      return Reply::fail(400, "The reason can be at most 300 characters.");
    }
  }
  auto found = pending_approval(call, actions);
  if (auto* reply = std::get_if<Reply>(&found)) {
    return *reply;
  }
  auto& approval = std::get<json>(found);
  decide(call, approval, "rejected", reason);
  json metadata = {{"approval_id", approval["id"]}};
  if (reason) {
    metadata["reason"] = *reason;
  }
  record_event(call, "approval.rejected",
               call.caller.display_name + " rejected " + approval_subject(approval, actions) + ".",
               metadata);
  return Reply::ok(approval);
}

// A refusal to run, kept in the log even though the request fails.
Reply refuse_run(Call& call, const json& approval, const ApprovedActions& actions,
                 std::string_view rule, std::string_view reason) {
  record_event(call, "action.denied",
               "ZAVO ONE refused to run " + approval_subject(approval, actions) + ".",
               {{"rule", rule}, {"reason", reason}, {"approval_id", approval["id"]}});
  return Reply::refused(409, reason);
}

// The area's action that runs this approval live: one an area runs live, of a kind the policy lets
// go live. Nothing otherwise.
const ApprovedAction* live_action(const ApprovedActions& actions, const json& policy,
                                  const json& approval) {
  const json action = approval.value("action", json());
  const json kind = action.is_object() ? action.value("kind", json()) : json();
  if (!kind.is_string()) {
    return nullptr;
  }
  const ApprovedAction* found = actions.find(kind.get_ref<const std::string&>());
  const json live = policy.value("live_actions", json::array());
  if (found == nullptr || found->run_live == nullptr || !live.is_array() ||
      std::find(live.begin(), live.end(), kind) == live.end()) {
    return nullptr;
  }
  return found;
}

// Both kinds of run share this shape: "live" with "started", or "test_outbox" with "done".
json new_execution(const Call& call, std::string_view mode, std::string_view status) {
  return {{"mode", mode},
          {"status", status},
          {"error", nullptr},
          {"executed_by", call.caller.display_name},
          {"created_at", store::iso_utc(store::now())}};
}

// The area runs the action live, and the start is recorded. The approval stays "approved" because
// what runs live keeps its own status in its area (a campaign's with the receptionist's campaigns).
// Only campaigns run live so far, so the refusal speaks of one.
Reply run_live(Call& call, json& approval, const ApprovedActions& actions,
               const ApprovedAction& action) {
  // What was approved must be what starts: the stored digest was made when it was asked for.
  if (approval.value("action_digest", json()) != action_digest(approval)) {
    return refuse_run(call, approval, actions, "campaign_changed",
                      "The campaign changed since it was approved. Ask again.");
  }
  action.run_live(call.db(), call.caller.organization_id, approval["action"]);
  const json execution = new_execution(call, "live", "started");
  approval["execution"] = execution;
  save_approval(call.db(), call.caller.organization_id, approval);
  record_event(call, "action.executed",
               call.caller.display_name + " started " + approval_subject(approval, actions) + ".",
               {{"approval_id", approval["id"]}, {"mode", "live"}});
  return Reply::ok({{"execution", execution}, {"approval", approval}});
}

// Running stays inside ZAVO ONE: nothing is sent, called, started or scanned.
Reply run_inside(Call& call, json& approval, const ApprovedActions& actions) {
  const json execution = new_execution(call, "test_outbox", "done");
  approval["execution"] = execution;
  approval["status"] = "consumed";
  save_approval(call.db(), call.caller.organization_id, approval);
  record_event(call, "action.executed",
               call.caller.display_name + " ran " + approval_subject(approval, actions) +
                   " inside ZAVO ONE. Nothing was sent.",
               {{"approval_id", approval["id"]}, {"mode", "test_outbox"}});
  return Reply::ok({{"execution", execution}, {"approval", approval}});
}

// Running checks every rule again: deciding and running are separate requests, and the policy
// or the business may have changed in between.
Reply execute(Call& call, const ApprovedActions& actions) {
  auto approval = find_approval(call.db(), call.caller.organization_id, call.path_part(1));
  if (!approval) {
    return Reply::fail(404, kNotFound);
  }
  if ((*approval)["status"] != "approved" || approval->contains("execution")) {
    return Reply::fail(409, "Only an approved request that hasn't run yet can run.");
  }
  if (auto refusal = refuse_while_paused(call)) {
    return *refusal;
  }
  const json policy = safety::business_policy(call.db(), call.caller.organization_id);
  // An action the policy lets go live runs whatever the mode for runs inside ZAVO ONE.
  if (const ApprovedAction* action = live_action(actions, policy, *approval)) {
    return run_live(call, *approval, actions, *action);
  }
  // Only a mode this server knows runs anything; "disabled" and any other are refused.
  if (policy.value("execution_mode", json()) != "test_outbox") {
    return refuse_run(call, *approval, actions, "execution_mode",
                      "Running approved actions is turned off on this server.");
  }
  return run_inside(call, *approval, actions);
}

}  // namespace

void register_routes(http::Router& router, const AreaServices& services) {
  const std::string base = std::string("/v1/approvals/") + http::kId;
  router.get("/v1/approvals", Access::member, list_approvals);
  const ApprovedActions& actions = services.approved_actions;
  router.post(base + "/approve", Access::decide,
              [actions](Call& call) { return approve(call, actions); });
  router.post(base + "/reject", Access::decide,
              [actions](Call& call) { return reject(call, actions); });
  router.post(base + "/execute", Access::decide,
              [actions](Call& call) { return execute(call, actions); });
}

}  // namespace zavo::areas::approvals
