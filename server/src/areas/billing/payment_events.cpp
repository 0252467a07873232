/*
 * Lets the primary key on event_id decide whether an event is new, so the test and the note are
 * one statement.
 */
#include "areas/billing/payment_events.h"

namespace zavo::areas::billing {

bool take_event_once(store::Connection& db, std::string_view event_id, store::TimePoint at) {
  db.prepare("INSERT OR IGNORE INTO payment_events (event_id, received_at) VALUES (?, ?)")
      .bind_all(event_id, store::iso_utc(at))
      .run();
  // A repeated id is ignored by the insert and changes no row.
  return db.changes() == 1;
}

}  // namespace zavo::areas::billing
