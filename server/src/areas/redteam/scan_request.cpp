/*
 * Turns a request for a Red Team test into an approval that waits for a person; no test is started
 * here. request_scan checks the pause, the kind of test, the target, the engagement's terms and
 * any waiting request, in that order, and the first failure is the reply. Only then does it store
 * the approval, record the event and tell the phones. scan_request_action hands out the same kind
 * code with the function that words such a request.
 */
#include "areas/redteam/scan_request.h"

#include <algorithm>

#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/push/push_notices.h"
#include "areas/redteam/engagement_dates.h"
#include "areas/redteam/engagement_lookup.h"
#include "areas/redteam/engagement_view.h"
#include "areas/redteam/test_kinds.h"
#include "areas/safety/safety_records.h"

namespace zavo::areas::redteam {
namespace {

using http::Call;
using http::Reply;
using nlohmann::json;

// Stored in each approval, searched for by request_waits and handed out by scan_request_action, so
// all three must share it.
constexpr std::string_view kScanRequest = "request_redteam_scan";

// Whether a request for this test of this target is still waiting for a decision. Target ids are
// unique across engagements.
bool request_waits(const Call& call, const json& target, std::string_view test_type) {
  const auto waiting = approvals::waiting_actions(call.db(), call.caller.organization_id,
                                                  kScanRequest, store::iso_utc(store::now()));
  return std::any_of(waiting.begin(), waiting.end(), [&](const json& approval) {
    const json& action = approval["action"];
    // Both must match, so two different tests of one target can wait at the same time. A field
    // missing from the action reads as null, which equals no test code.
    return action.value("target_id", json()) == target["id"] &&
           action.value("test_type", json()) == json(test_type);
  });
}

// The reason the engagement can't take this request now, or nothing.
std::optional<Reply> engagement_refusal(const json& engagement, const json& target,
                                        const TestKind& kind) {
  // The order decides which message is given when several things are wrong: first the engagement's
  // state and dates, then proof of ownership, then the test itself.
  if (engagement.value("status", "") != "active") {
    return Reply::fail(409, "That engagement isn't active, so no test can be asked for.");
  }
  const auto window = engagement_window(engagement);
  if (!window) {
    return Reply::fail(409, "That engagement has no dates yet, so no test can be asked for.");
  }
  // Status and window have already been checked, so a false here can only mean that the present
  // time is outside the dates, which is what the message says.
  if (!runnable(engagement, store::now())) {
    return Reply::fail(409, "That engagement runs from " + nz_date_range(*window) +
                                ". Tests can only be asked for inside those dates.");
  }
  if (!is_verified(target)) {
    return Reply::fail(409, "Ownership of " + target.value("value", "") +
                                " isn't verified yet. Publish its TXT record and verify it first.");
  }
  const json allowed = engagement.value("allowed_tests", json::array());
  // A list that is missing or isn't an array allows no test at all.
  if (!allowed.is_array() ||
      std::find(allowed.begin(), allowed.end(), json(kind.code)) == allowed.end()) {
    return Reply::fail(422, "That test isn't allowed in this engagement.");
  }
  // An active test needs two permissions: its code in allowed_tests and this flag. A missing flag
  // counts as no.
  if (kind.active && !engagement.value("active_testing_authorised", false)) {
    return Reply::fail(422, "This engagement doesn't authorise active testing.");
  }
  return std::nullopt;
}

// Needs only the target_value that request_scan puts in the action, not the engagement itself.
std::string scan_subject(const json& action) {
  return "a Red Team test of " + action.value("target_value", "");
}

}  // namespace

ApprovedAction scan_request_action() {
  return {kScanRequest, scan_subject};
}

Reply request_scan(Call& call, const PushDelivery& phones) {
  if (auto refusal = safety::refuse_while_paused(call)) {
    return *refusal;
  }
  const json test_type = call.body.value("test_type", json());
  // A test_type that is missing or not a string leaves the pointer null and gets the same 422 as
  // an unknown code, instead of an exception from get.
  const TestKind* kind =
      test_type.is_string() ? find_test_kind(test_type.get<std::string>()) : nullptr;
  if (kind == nullptr) {
    return Reply::fail(422, "Choose one of Red Team's tests.");
  }
  auto found = find_engagement_target(call, call.path_part(1), call.path_part(2));
  // The variant holds either the 404 or the pair, so once this has returned, the std::get below
  // can't throw.
  if (auto* missing = std::get_if<Reply>(&found)) {
    return *missing;
  }
  // These names refer into `found`, which therefore has to stay alive and unchanged until the end
  // of the function.
  const auto& [engagement, target] = std::get<EngagementTarget>(found);
  if (auto refusal = engagement_refusal(engagement, target, *kind)) {
    return *refusal;
  }
  if (request_waits(call, target, kind->code)) {
    return Reply::fail(409, "A request for that test is already waiting for approval.");
  }
  const auto& org = call.caller.organization_id;
  const std::string value = target.value("value", "");
  // The action records the target's value, the engagement's name and whether the test is active as
  // they are at this moment, so whoever decides can see what was asked.
  const json approval =
      approvals::insert_approval(call.db(), org,
                                 {{"requested_by", call.caller.display_name},
                                  {"action",
                                   {{"kind", kScanRequest},
                                    {"engagement_id", engagement["id"]},
                                    {"target_id", target["id"]},
                                    {"target_value", value},
                                    {"engagement_name", engagement.value("name", "")},
                                    {"test_type", kind->code},
                                    {"active", kind->active}}}},
                                 store::now(), safety::approval_ttl_hours(call.db(), org));
  audit::record_event(call, "approval.requested",
                      call.caller.display_name + " asked for a Red Team test of " + value + ".",
                      {{"approval_id", approval["id"]},
                       {"engagement_id", engagement["id"]},
                       {"target_id", target["id"]},
                       {"test_type", kind->code}});
  // Follows the insert, since until then there is nothing waiting to tell anyone about.
  push::tell_waiting_approvals(call.db(), phones, org);
  return Reply::ok(json::object());
}

}  // namespace zavo::areas::redteam
