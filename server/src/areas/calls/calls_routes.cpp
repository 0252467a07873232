/*
 * Serves the calls of the caller's business and imports new ones from a source handed in at
 * registration. An import runs its refusals first, then stores the calls, writes their summaries,
 * tells the phones about call backs, and last marks the connection, the day's usage and the audit
 * log. The later steps depend on the earlier ones: the summaries are made from the stored calls,
 * and the log entry reports how many summaries were kept. The refusals that write something before
 * they answer return Reply::refused, while a missing connection returns Reply::fail.
 */
#include "areas/calls/calls_routes.h"

#include <algorithm>

#include "areas/audit/audit_log.h"
#include "areas/call_summaries/summary_mail.h"
#include "areas/calls/call_records.h"
#include "areas/push/push_notices.h"
#include "areas/safety/safety_records.h"
#include "areas/safety/usage_limits.h"
#include "store/org_settings.h"

namespace zavo::areas::calls {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using safety::find_connection;
using safety::kCallImports;
using safety::refuse_while_paused;
using safety::save_connection;

Reply list_calls(Call& call) {
  const auto& org = call.caller.organization_id;
  return Reply::ok({{"calls", load_calls(call.db(), org, call.query("outcome"))},
                    {"summary", calls_summary(call.db(), org)}});
}

// The import only reads the phone. The business's call summaries are written, but no e-mail
// leaves this server: they stay in its outbox.
std::string sent_words(int summaries) {
  // The leading space lets this follow the log sentence import_calls builds. With 0 summaries the
  // text ends here; with 1 it goes on with "1 call summary was kept in the outbox, not e-mailed."
  constexpr std::string_view kReadOnly = " Read only: nothing was sent anywhere.";
  if (summaries == 0) {
    return std::string(kReadOnly);
  }
  return std::string(kReadOnly) + " " + std::to_string(summaries) +
         (summaries == 1 ? " call summary was" : " call summaries were") +
         " kept in the outbox, not e-mailed.";
}

// The callers of an import who asked for a call back.
int call_backs_asked(const ImportedCalls& imported) {
  return static_cast<int>(
      std::count_if(imported.calls.begin(), imported.calls.end(),
                    [](const NewCall& call) { return call.outcome == "callback"; }));
}

Reply import_calls(Call& call, const CallSource& source, const SendMail& send_mail,
                   const PushDelivery& phones) {
  if (auto refusal = refuse_while_paused(call)) {
    return *refusal;
  }
  const auto& org = call.caller.organization_id;
  const auto now = store::now();
  auto phone = find_connection(call.db(), org, "quen");
  if (!phone) {
    return Reply::fail(409, "This business has no phone connection.");
  }
  // A status other than "active" counts as revoked. The failure is saved on the connection before
  // the reply, and last_synced_at is left alone, so it still tells when an import last worked.
  if ((*phone)["status"] != "active") {
    constexpr std::string_view kRevoked =
        "The phone connection is revoked. Reactivate it in Safety, then try again.";
    (*phone)["last_sync_status"] = "failed";
    (*phone)["last_sync_error"] = kRevoked;
    save_connection(call.db(), org, *phone);
    record_event(call, "quen.sync.failed", "Importing calls from the phone failed.",
                 {{"error", kRevoked}});
    return Reply::refused(409, kRevoked);
  }
  // Usage counts imports, not calls, and is added only after an import has gone through, so a
  // refused one uses nothing up. If the limit were 3, counts of 0, 1 and 2 would pass and a count
  // of 3 would be refused.
  if (safety::used_today(call.db(), org, kCallImports, now) >= kCallImports.limit) {
    constexpr std::string_view kLimit =
        "Today's limit of call imports is reached. It resets at midnight UTC.";
    record_event(call, "action.denied", "ZAVO ONE refused another call import today.",
                 {{"rule", "daily_limit"}, {"reason", kLimit}});
    return Reply::refused(429, kLimit);
  }

  const std::string trade =
      store::read_org_setting_or(call.db(), org, "business", json::object()).value("trade", "");
  // The first number is read before any call is inserted, so the new calls carry on from the
  // stored ones. The same `now` times the calls, the summaries, the usage and the sync.
  const ImportedCalls imported = source(trade, next_call_number(call.db(), org), now);
  std::vector<json> stored;
  for (const auto& new_call : imported.calls) {
    // Each call is read back after its insert because the summaries work from the stored JSON, not
    // from NewCall. The dereference relies on finding the row just written.
    stored.push_back(*find_call(call.db(), org, insert_call(call.db(), org, new_call)));
  }
  const int summaries_kept =
      call_summaries::send_call_summaries(call.db(), org, stored, send_mail, now);
  // One notice covers the whole import: three callers give a single notice for 3, and none give no
  // notice.
  if (const int callers = call_backs_asked(imported); callers > 0) {
    push::tell_phones(call.db(), phones, org, push::PushKind::callbacks,
                      push::callbacks_notice(callers));
  }
  (*phone)["last_synced_at"] = store::iso_utc(now);
  (*phone)["last_sync_status"] = "ok";
  (*phone)["last_sync_error"] = nullptr;
  save_connection(call.db(), org, *phone);
  safety::add_usage(call.db(), org, kCallImports, now, 1);
  record_event(call, "quen.sync",
               call.caller.display_name + " imported " + std::to_string(imported.calls.size()) +
                   " new calls from the phone." + sent_words(summaries_kept),
               {{"imported", imported.calls.size()},
                {"skipped_practice", imported.skipped_practice},
                {"summaries_kept", summaries_kept}});
  // This import only adds calls and finishes within the request, so the counts of updated,
  // in-progress and abandoned calls are fixed at 0 and there is no more to fetch.
  return Reply::ok({{"imported", imported.calls.size()},
                    {"updated", 0},
                    {"in_progress", 0},
                    {"skipped_practice", imported.skipped_practice},
                    {"abandoned", 0},
                    {"more_to_fetch", false}});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices& services) {
  router.get("/v1/quen/calls", Access::member, list_calls);
  router.post(
      "/v1/quen/sync", Access::operate,
      [source = services.call_source, send_mail = services.send_mail, phones = services.push](
          Call& call) { return import_calls(call, source, send_mail, phones); });
}

}  // namespace zavo::areas::calls
