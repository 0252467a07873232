/*
 * Fills each demo business's booking list from the calls already stored for it, then moves chosen
 * requests on. bookings_from_calls inserts the requests and hands them back by job name, and each
 * add function picks one out of that map by the exact name and confirms it. Each decision is saved
 * on the booking and also written to the audit log under the person who made it. Times count from
 * the caller's now, so the list looks recent whenever it is seeded.
 */
#include "demo/demo_bookings.h"

#include <map>
#include <string>

#include "areas/audit/audit_log.h"
#include "areas/bookings/booking_records.h"
#include "areas/bookings/booking_time.h"
#include "areas/quen/quen_records.h"
#include "calendar/nz_time.h"
#include "demo/demo_people.h"
#include "store/ids.h"

namespace zavo::demo {
namespace {

using namespace std::chrono;
using nlohmann::json;
using store::TimePoint;

// A request for each booking the business's receptionist calls made, by job.
std::map<std::string, json> bookings_from_calls(store::Connection& db, std::string_view org) {
  std::map<std::string, json> bookings;
  for (const auto& call : areas::quen::load_calls(db, org)) {
    for (const auto& made : call.value("made", json::array())) {
      if (made.value("kind", "") != "booking") {
        continue;
      }
      // The caller's name may be null. The booking then gets "A caller", because confirm later
      // reads customer_name as a string and would throw on a null.
      const json who = call.value("who", json());
      const std::string job = made.value("name", "");
      // Two calls for the same job each insert a booking, but the map keeps only the later one
      // under that name.
      bookings[job] = areas::bookings::insert_booking(
          db, org,
          {{"customer_name", who.is_string() ? who : json("A caller")},
           {"job", job},
           {"said_time", made.value("detail", "")},
           {"call_id", call["id"]},
           {"created", call["started"]}});
    }
  }
  return bookings;
}

// The first such weekday after today in New Zealand, at that time on its clocks. Clocks change
// only on Sundays, at 2 or 3 am, so the time after midnight is the time on the clock.
TimePoint next_nz(weekday day, minutes time, TimePoint now) {
  // Starting at tomorrow means today is never chosen: asked for a Tuesday on a Tuesday, it returns
  // the one seven days on.
  sys_days date = calendar::nz_day(now) + days(1);
  while (weekday(date) != day) {
    date += days(1);
  }
  return calendar::nz_day_start(date) + time;
}

void note(store::Connection& db, std::string_view org, const char* action, std::string sentence,
          const char* actor, json metadata, TimePoint at) {
  areas::audit::record(db, {.organization_id = std::string(org),
                            .action = action,
                            .sentence = std::move(sentence),
                            .actor_name = actor,
                            .correlation_id = store::new_id("req"),
                            .metadata = std::move(metadata),
                            .at = at});
}

// Works on its own copy of the booking, so the caller's map still holds the request as it was
// inserted. `starts` is when the job begins, `at` when the decision was made.
void confirm(store::Connection& db, std::string_view org, json booking, TimePoint starts,
             int minutes, const char* by, TimePoint at) {
  booking["status"] = "confirmed";
  booking["starts_at"] = areas::bookings::nz_offset_time(starts);
  booking["duration_minutes"] = minutes;
  areas::bookings::save_booking(db, org, booking);
  note(db, org, "booking.confirmed",
       std::string(by) + " confirmed the booking for " +
           booking["customer_name"].get<std::string>() + " for " +
           areas::bookings::nz_time_words(starts) + ".",
       by,
       {{"booking_id", booking["id"]},
        {"starts_at", booking["starts_at"]},
        {"duration_minutes", minutes}},
       at);
}

}  // namespace

void add_harbourside_bookings(store::Connection& db, TimePoint now) {
  const std::string_view org = kHarbourside;
  const auto requested = bookings_from_calls(db, org);
  // at() throws std::out_of_range when no call made a booking with exactly this job name, so
  // renaming the job in the calls means renaming it here.
  confirm(db, org, requested.at("Cylinder inspection"), next_nz(Tuesday, 8h, now), 60, "Jordan Lee",
          now - 5h);

  constexpr const char* kReason = "Fixed it himself.";
  // This booking comes from no call and is stored already cancelled. It was asked for three days
  // before now, and the log entry puts the cancelling a day after that.
  const json cancelled = areas::bookings::insert_booking(db, org,
                                                         {{"status", "cancelled"},
                                                          {"customer_name", "Grant Morrison"},
                                                          {"job", "Leaking outside tap"},
                                                          {"said_time", "Thursday morning"},
                                                          {"cancel_reason", kReason}},
                                                         now - 24h * 3);
  note(db, org, "booking.cancelled", "Sam Patel cancelled the booking for Grant Morrison.",
       "Sam Patel", {{"booking_id", cancelled["id"]}, {"reason", kReason}}, now - 24h * 2);
}

void add_rimu_physio_bookings(store::Connection& db, TimePoint now) {
  const std::string_view org = kRimuPhysio;
  const auto requested = bookings_from_calls(db, org);
  confirm(db, org, requested.at("Sports massage, 45 minutes"), next_nz(Thursday, 18h, now), 45,
          "Tom Walker", now - 3h);
}

}  // namespace zavo::demo
