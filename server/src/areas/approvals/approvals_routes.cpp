#include "areas/approvals/approvals_routes.h"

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
  const std::string now = store::iso_utc(store::now());
  auto approvals = load_approvals(call.db(), call.caller.organization_id);
  for (auto& approval : approvals) {
    show_as_of(approval, now);
  }
  return Reply::ok({{"approvals", approvals}});
}

// The approval to decide, or the reply that says why it can't be.
std::variant<json, Reply> pending_approval(Call& call) {
  expire_overdue(call.db(), call.caller.organization_id, store::now(), call.request_id);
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

void decide(Call& call, json& approval, std::string_view status,
            const std::optional<std::string>& reason) {
  approval["status"] = status;
  approval["decided_by"] = call.caller.display_name;
  approval["decided_at"] = store::iso_utc(store::now());
  approval["decision_reason"] = reason ? json(*reason) : json();
  save_approval(call.db(), call.caller.organization_id, approval);
}

Reply approve(Call& call) {
  http::BodyFields fields(call.body);
  const auto digest = fields.text("action_digest");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (!digest || digest->empty()) {
    return Reply::fail(400, "Approving needs the approval's action digest.");
  }
  auto found = pending_approval(call);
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
               call.caller.display_name + " approved " + approval_subject(approval) +
                   ". Nothing runs until someone presses Run.",
               {{"approval_id", approval["id"]}});
  return Reply::ok(approval);
}

Reply reject(Call& call) {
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
  auto found = pending_approval(call);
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
               call.caller.display_name + " rejected " + approval_subject(approval) + ".",
               metadata);
  return Reply::ok(approval);
}

Reply execute(Call& call) {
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
  if (safety::business_policy(call.db(), call.caller.organization_id)
          .value("execution_mode", "disabled") == "disabled") {
    constexpr std::string_view kOff = "Running approved actions is turned off on this server.";
    record_event(
        call, "action.denied", "ZAVO ONE refused to run " + approval_subject(*approval) + ".",
        {{"rule", "execution_mode"}, {"reason", kOff}, {"approval_id", (*approval)["id"]}});
    return Reply::refused(409, kOff);
  }
  // Running stays inside ZAVO ONE: nothing is sent, called, started or scanned.
  const json execution = {{"mode", "test_outbox"},
                          {"status", "done"},
                          {"error", nullptr},
                          {"executed_by", call.caller.display_name},
                          {"created_at", store::iso_utc(store::now())}};
  (*approval)["execution"] = execution;
  (*approval)["status"] = "consumed";
  save_approval(call.db(), call.caller.organization_id, *approval);
  record_event(call, "action.executed",
               call.caller.display_name + " ran " + approval_subject(*approval) +
                   " inside ZAVO ONE. Nothing was sent.",
               {{"approval_id", (*approval)["id"]}, {"mode", "test_outbox"}});
  return Reply::ok({{"execution", execution}, {"approval", *approval}});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  const std::string base = std::string("/v1/approvals/") + http::kId;
  router.get("/v1/approvals", Access::member, list_approvals);
  router.post(base + "/approve", Access::decide, approve);
  router.post(base + "/reject", Access::decide, reject);
  router.post(base + "/execute", Access::decide, execute);
}

}  // namespace zavo::areas::approvals
