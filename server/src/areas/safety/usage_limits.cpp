/*
 * Counts how much of each daily allowance a business has used, with one row per business, UTC day
 * and kind. Nothing is ever reset: a new day reads as zero because it has no row yet. These
 * functions only report and add; none of them compares the count with the limit or turns work
 * away.
 */
#include "areas/safety/usage_limits.h"

namespace zavo::areas::safety {

int used_today(store::Connection& db, std::string_view organization_id, UsageKind kind,
               store::TimePoint now) {
  auto statement =
      db.prepare("SELECT used FROM usage WHERE organization_id = ? AND day = ? AND kind = ?");
  statement.bind_all(organization_id, store::utc_day(now), kind.key);
  return statement.step() ? static_cast<int>(statement.integer(0)) : 0;
}

void add_usage(store::Connection& db, std::string_view organization_id, UsageKind kind,
               store::TimePoint now, int amount) {
  // The database does the adding, so two additions on one day sum instead of one overwriting the
  // other: 3 stored and 2 added give 5.
  db.prepare(
        "INSERT INTO usage (organization_id, day, kind, used) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (organization_id, day, kind) DO UPDATE SET used = used + excluded.used")
      .bind_all(organization_id, store::utc_day(now), kind.key, amount)
      .run();
}

nlohmann::json usage_today(store::Connection& db, std::string_view organization_id,
                           store::TimePoint now) {
  nlohmann::json usage = nlohmann::json::object();
  for (const UsageKind kind : {kOfficeDrafts, kCallImports}) {
    usage[std::string(kind.key)] = {{"used", used_today(db, organization_id, kind, now)},
                                    {"limit", kind.limit}};
  }
  return usage;
}

}  // namespace zavo::areas::safety
