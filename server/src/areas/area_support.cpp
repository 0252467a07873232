/*
 * Gives route handlers shared helpers that take the business, person and request id from the call.
 * Settings are read from the store on each use, with defaults passed along as the fallback, so a
 * change applies from the next check.
 */
#include "areas/area_support.h"

#include "areas/frame/safety_records.h"
#include "audit/audit_log.h"
#include "store/org_settings.h"

namespace zavo::areas {

void record_event(const http::Call& call, std::string_view action, std::string sentence,
                  nlohmann::json metadata) {
  audit::record(call.db(), {.organization_id = call.caller.organization_id,
                            .action = std::string(action),
                            .sentence = std::move(sentence),
                            .actor_name = call.caller.display_name,
                            .correlation_id = call.request_id,
                            .metadata = std::move(metadata),
                            .at = store::now()});
}

// Returns nothing when work may go on, so callers test the result and return it if set. A status
// without "paused" counts as not paused.
std::optional<http::Reply> refuse_while_paused(const http::Call& call) {
  const auto admin = store::read_org_setting_or(call.db(), call.caller.organization_id, "admin",
                                                frame::default_admin_status());
  if (admin.value("paused", false)) {
    constexpr std::string_view kReason =
        "This business is paused, so nothing new can start. An admin can resume it in Safety.";
    // Logged before the refusal is returned, with the same reason the person sees.
    record_event(
        call, "action.denied",
        "ZAVO ONE refused new work from " + call.caller.display_name + ": the business is paused.",
        {{"rule", "paused"}, {"reason", kReason}});
    return http::Reply::refused(423, kReason);
  }
  return std::nullopt;
}

nlohmann::json business_policy(const http::Call& call) {
  return store::read_org_setting_or(call.db(), call.caller.organization_id, "policy",
                                    frame::default_policy());
}

// A policy without this key gives 24 hours.
int approval_ttl_hours(const http::Call& call) {
  return business_policy(call).value("approval_ttl_hours", 24);
}

}  // namespace zavo::areas
