/*
 * Keeps bookings as JSON documents, filling in what a new one lacks and putting a business's list
 * in reading order. Each read and write goes through one shared table object and names the
 * organization. The table gives rows newest first, and load_bookings regroups them in memory by
 * status and start time.
 */
#include "areas/bookings/booking_records.h"

#include <algorithm>

#include "areas/bookings/booking_time.h"
#include "store/document_table.h"
#include "store/ids.h"

namespace zavo::areas::bookings {
namespace {

using nlohmann::json;

// Built on the first call and shared from then on. The id in the order settles ties between
// bookings created at the same moment.
const store::DocumentTable& bookings_table() {
  static const store::DocumentTable table(
      {.table = "bookings", .columns = {"created", "status"}, .order = "created DESC, id"});
  return table;
}

// Any status other than the first two, or none, falls in the last group with the cancelled ones.
int group_of(const json& booking) {
  const std::string status = booking.value("status", "");
  return status == "requested" ? 0 : status == "confirmed" ? 1 : 2;
}

// The moment a confirmed booking starts, for ordering: the stored texts carry different offsets
// either side of a daylight-saving change, so they don't sort as text.
store::TimePoint starts(const json& booking) {
  const json text = booking.value("starts_at", json());
  if (!text.is_string()) {
    return store::TimePoint::max();
  }
  // For example, 02:30+13:00 is 13:30 UTC the day before and 02:15+12:00 is 14:15 UTC, so the
  // later moment has the smaller text. A missing or unreadable start counts as the latest possible
  // and sorts last.
  const auto parsed = parse_offset_time(text.get<std::string>());
  const auto* at = std::get_if<store::TimePoint>(&parsed);
  return at != nullptr ? *at : store::TimePoint::max();
}

}  // namespace

json insert_booking(store::Connection& db, std::string_view organization_id, json booking,
                    store::TimePoint at) {
  const json fresh = {{"id", store::new_id("bkg")},
                      {"status", "requested"},
                      {"customer_name", "A caller"},
                      {"job", ""},
                      {"starts_at", nullptr},
                      {"duration_minutes", nullptr},
                      {"said_time", ""},
                      {"cancel_reason", nullptr},
                      {"call_id", nullptr},
                      {"created", store::iso_utc(at)}};
  for (const auto& [key, value] : fresh.items()) {
    // Tests for the key, not its value, so an explicit null is kept. {"customer_name": "Ana"}
    // keeps its name and gains the other nine fields.
    if (!booking.contains(key)) {
      booking[key] = value;
    }
  }
  // The id is read after the filling, so one given by the caller wins over the new one.
  bookings_table().insert(db, organization_id, booking["id"].get<std::string>(), booking);
  return booking;
}

std::vector<json> load_bookings(store::Connection& db, std::string_view organization_id) {
  auto bookings = bookings_table().list(db, organization_id);
  // The table's order (newest first) stays inside each group but the confirmed one.
  std::stable_sort(bookings.begin(), bookings.end(), [](const json& a, const json& b) {
    const int group_a = group_of(a);
    const int group_b = group_of(b);
    if (group_a != group_b) {
      return group_a < group_b;
    }
    // False for two bookings of any other group, or with equal starts, which tells the stable sort
    // to leave them in table order.
    return group_a == 1 && starts(a) < starts(b);
  });
  return bookings;
}

std::optional<json> find_booking(store::Connection& db, std::string_view organization_id,
                                 std::string_view booking_id) {
  return bookings_table().find(db, organization_id, booking_id);
}

void save_booking(store::Connection& db, std::string_view organization_id, const json& booking) {
  // at() throws when the document has no id, so nothing is saved under a made-up one.
  bookings_table().save(db, organization_id, booking.at("id").get<std::string>(), booking);
}

store::HotQueries hot_queries() {
  return {{"bookings.list", bookings_table().list_sql()},
          {"bookings.find", bookings_table().find_sql()}};
}

}  // namespace zavo::areas::bookings
