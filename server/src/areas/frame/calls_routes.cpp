/*
 * Lists a business's calls with their totals, and adds new ones on request. An import passes the
 * pause, connection and daily limit checks in turn, then takes scripted calls from the demo
 * catalogue, stores them through insert_call, and updates the connection, the usage count and the
 * audit log. insert_call writes the same table that calls_summary counts, so the next listing
 * includes them.
 */
#include <random>

#include "areas/area_support.h"
#include "areas/frame/call_records.h"
#include "areas/frame/frame_routes.h"
#include "areas/frame/safety_records.h"
#include "areas/frame/usage_limits.h"
#include "demo/call_catalogue.h"
#include "store/org_settings.h"

namespace zavo::areas::frame {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// Adds up one row per outcome, so the totals and by_outcome come from the same read and agree:
// outcomes with 5 and 2 calls give a total of 7. With no calls the zeros and the empty object
// stand.
json calls_summary(store::Database& db, std::string_view organization_id) {
  json summary = {
      {"total", 0}, {"ready_to_draft", 0}, {"needs_follow_up", 0}, {"by_outcome", json::object()}};
  auto statement = db.prepare(
      "SELECT outcome, count(*), sum(needs_follow_up), sum(needs_follow_up AND NOT drafted) "
      "FROM calls WHERE organization_id = ? GROUP BY outcome ORDER BY count(*) DESC, outcome");
  statement.bind_all(organization_id);
  while (statement.step()) {
    summary["by_outcome"][statement.text(0)] = statement.integer(1);
    summary["total"] = summary["total"].get<std::int64_t>() + statement.integer(1);
    summary["needs_follow_up"] =
        summary["needs_follow_up"].get<std::int64_t>() + statement.integer(2);
    summary["ready_to_draft"] =
        summary["ready_to_draft"].get<std::int64_t>() + statement.integer(3);
  }
  return summary;
}

Reply list_calls(Call& call) {
  const auto& org = call.caller.organization_id;
  // The outcome filter narrows only the list; the summary still covers all the business's calls.
  return Reply::ok({{"calls", load_calls(call.db(), org, call.query("outcome"))},
                    {"summary", calls_summary(call.db(), org)}});
}

// Compares external ids as numbers, since as text "999" would rank above "1000". With no calls
// max() is NULL, coalesce gives 1000 and the first new number is 1001.
int next_call_number(store::Database& db, std::string_view organization_id) {
  auto statement = db.prepare(
      "SELECT coalesce(max(CAST(json_extract(data, '$.external_id') AS INTEGER)), 1000) "
      "FROM calls WHERE organization_id = ?");
  statement.bind_all(organization_id);
  statement.step();
  return static_cast<int>(statement.integer(0)) + 1;
}

Reply import_calls(Call& call) {
  if (auto refusal = refuse_while_paused(call)) {
    return *refusal;
  }
  const auto& org = call.caller.organization_id;
  const auto now = store::now();
  auto phone = find_connection(call.db(), org, "quen");
  if (!phone) {
    return Reply::fail(409, "This business has no phone connection.");
  }
  // The failure is saved and logged before the refusal goes out; nothing is imported and no daily
  // use is spent.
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
  if (used_today(call.db(), org, kCallImports, now) >= kCallImports.limit) {
    constexpr std::string_view kLimit =
        "Today's limit of call imports is reached. It resets at midnight UTC.";
    record_event(call, "action.denied", "ZAVO ONE refused another call import today.",
                 {{"rule", "daily_limit"}, {"reason", kLimit}});
    return Reply::refused(429, kLimit);
  }

  // One generator per thread, seeded once, so requests on different threads never share its state,
  // which isn't built for concurrent use.
  thread_local std::mt19937 random{std::random_device{}()};
  const int imported = std::uniform_int_distribution(2, 3)(random);
  // Only reported in the event and the reply; no call is stored for it.
  const int skipped_practice = std::uniform_int_distribution(0, 1)(random);
  int number = next_call_number(call.db(), org);
  const std::string trade =
      store::read_org_setting_or(call.db(), org, "business", json::object()).value("trade", "");
  const auto scripts = demo::calls_to_import(random, trade, static_cast<std::size_t>(imported));
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    // Later scripts get later times, six minutes apart and all in the past: three scripts land 18,
    // 12 and 6 minutes before now.
    const auto at = now - std::chrono::minutes(6 * static_cast<int>(scripts.size() - i));
    insert_call(call.db(), org, demo::to_new_call(scripts[i], std::to_string(number++), at));
  }
  (*phone)["last_synced_at"] = store::iso_utc(now);
  (*phone)["last_sync_status"] = "ok";
  (*phone)["last_sync_error"] = nullptr;
  save_connection(call.db(), org, *phone);
  // One import counts as one use, however many calls it brought.
  add_usage(call.db(), org, kCallImports, now, 1);
  record_event(call, "quen.sync",
               call.caller.display_name + " imported " + std::to_string(scripts.size()) +
                   " new calls from the phone. Read only: nothing was sent anywhere.",
               {{"imported", scripts.size()}, {"skipped_practice", skipped_practice}});
  return Reply::ok({{"imported", scripts.size()},
                    {"updated", 0},
                    {"in_progress", 0},
                    {"skipped_practice", skipped_practice},
                    {"abandoned", 0},
                    {"more_to_fetch", false}});
}

}  // namespace

void register_calls_routes(http::Router& router) {
  router.get("/v1/quen/calls", Access::member, list_calls);
  router.post("/v1/quen/sync", Access::operate, import_calls);
}

}  // namespace zavo::areas::frame
