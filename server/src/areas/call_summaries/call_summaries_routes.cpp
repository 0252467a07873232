/*
 * Lets members read a business's call summary settings and lets admins replace them. A save checks
 * the addresses first and the timing second, and nothing is stored or logged until both pass. The
 * reply to a save has the same shape as the reply to a read, because both go through
 * settings_json.
 */
#include "areas/call_summaries/call_summaries_routes.h"

#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/call_summaries/summary_recipients.h"
#include "areas/call_summaries/summary_settings.h"

namespace zavo::areas::call_summaries {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

std::string addresses(std::size_t count) {
  if (count == 0) {
    return "no addresses";
  }
  return std::to_string(count) + (count == 1 ? " address" : " addresses");
}

// The log says how many get summaries, never who: the addresses stay in the settings.
std::string saved_sentence(const Call& call, const SummarySettings& settings) {
  const std::string& who = call.caller.display_name;
  switch (settings.when) {
    case SummaryWhen::every_call:
      return who + " set call summaries to go to " + addresses(settings.recipients.size()) +
             " after every call.";
    case SummaryWhen::follow_up_only:
      return who + " set call summaries to go to " + addresses(settings.recipients.size()) +
             " when a call needs a follow-up.";
    case SummaryWhen::off:
      break;
  }
  return who + " switched call summaries off.";
}

Reply show_settings(Call& call) {
  return Reply::ok(settings_json(load_summary_settings(call.db(), call.caller.organization_id)));
}

Reply save_settings(Call& call) {
  auto cleaned = clean_recipients(call.body.value("recipients", json()));
  // The variant holds a sentence for the admin when the list was refused, and that sentence goes
  // out unchanged as the 422 message.
  if (const auto* problem = std::get_if<std::string>(&cleaned)) {
    return Reply::fail(422, *problem);
  }
  // A missing "when" becomes null here, so a missing, non-text or unknown value ends in the same
  // refusal below.
  const json when = call.body.value("when", json());
  const auto chosen = when.is_string() ? parse_when(when.get<std::string>()) : std::nullopt;
  if (!chosen) {
    return Reply::fail(422,
                       "Choose when summaries are sent: after every call, only when a call needs "
                       "a follow-up, or never.");
  }
  // The text alternative was ruled out above, so this get can't throw and the list can be moved
  // out.
  const SummarySettings settings{std::move(std::get<std::vector<std::string>>(cleaned)), *chosen};
  save_summary_settings(call.db(), call.caller.organization_id, settings);
  // Logged after the save, so the entry describes settings already written; its data holds only
  // the recipient count.
  record_event(call, "call_summaries.saved", saved_sentence(call, settings),
               {{"when", when_name(settings.when)}, {"recipients", settings.recipients.size()}});
  return Reply::ok(settings_json(settings));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/phone/summary-settings", Access::member, show_settings);
  router.post("/v1/phone/summary-settings", Access::admin, save_settings);
}

}  // namespace zavo::areas::call_summaries
