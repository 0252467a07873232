/*
 * Remembers, for each person and business, how the tour last ended. The row itself is the answer
 * to whether the tour was taken, so skipping counts as much as finishing.
 */
#include "areas/setup/tour_records.h"

namespace zavo::areas::setup {

bool has_taken_tour(store::Connection& db, std::string_view user_id,
                    std::string_view organization_id) {
  auto statement = db.prepare("SELECT how FROM tours WHERE user_id = ? AND organization_id = ?");
  statement.bind_all(user_id, organization_id);
  return statement.step();
}

// Keeps only the latest ending: "skipped" followed by "replayed" leaves one row with "replayed"
// and its time.
void note_tour(store::Connection& db, std::string_view user_id, std::string_view organization_id,
               std::string_view how, store::TimePoint at) {
  db.prepare(
        "INSERT INTO tours (user_id, organization_id, how, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id, organization_id) DO UPDATE SET how = excluded.how, "
        "updated_at = excluded.updated_at")
      .bind_all(user_id, organization_id, how, store::iso_utc(at))
      .run();
}

}  // namespace zavo::areas::setup
