/*
 * Answers the console's requests to list, confirm, move and cancel bookings. Both changing
 * handlers check the request body first, then load the booking, check its status, edit it in
 * memory, save it and record an event, replying with the booking as it now stands. A request that
 * would change nothing gets the stored booking back with no save and no event.
 */
#include "areas/bookings/bookings_routes.h"

#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/bookings/booking_records.h"
#include "areas/bookings/booking_time.h"
#include "http/json_body.h"

namespace zavo::areas::bookings {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

constexpr std::string_view kNotFound = "That booking couldn't be found.";
// Counted in characters. The refusal in cancel spells the number out, so the two must change
// together.
constexpr std::size_t kLongestReason = 300;

std::string customer_of(const json& booking) {
  return booking.value("customer_name", "a caller");
}

Reply list_bookings(Call& call) {
  return Reply::ok({{"bookings", load_bookings(call.db(), call.caller.organization_id)}});
}

// `action` only points at its text, so it must be given a literal or something else that outlives
// the Change; `sentence` owns its words.
struct Change {
  std::string_view action;
  std::string sentence;
};

// What the log says of the change, or nothing when the booking is as it was.
std::optional<Change> change_of(const Call& call, const json& before, const json& after,
                                store::TimePoint at) {
  const std::string who = call.caller.display_name;
  const std::string customer = customer_of(after);
  // The first difference found names the whole change: confirming comes before moving, and moving
  // before a new length. If both time and length differ, the sentence tells of the move only, and
  // the new length is in the event's metadata.
  if (before.value("status", json()) != "confirmed") {
    return Change{"booking.confirmed", who + " confirmed the booking for " + customer + " for " +
                                           nz_time_words(at) + "."};
  }
  // Compares texts, which works because confirm writes every start through nz_offset_time: the
  // same moment sent with another offset ends up as the same text.
  if (before.value("starts_at", json()) != after["starts_at"]) {
    return Change{"booking.moved",
                  who + " moved the booking for " + customer + " to " + nz_time_words(at) + "."};
  }
  if (before.value("duration_minutes", json()) != after["duration_minutes"]) {
    return Change{"booking.changed", who + " changed the booking for " + customer + " to " +
                                         std::to_string(after["duration_minutes"].get<int>()) +
                                         " minutes."};
  }
  return std::nullopt;
}

// Confirms a requested booking, or moves a confirmed one, to the time sent; the time is kept as
// the business's own clocks show it, whatever offset the browser sent.
Reply confirm(Call& call) {
  // The null default makes a missing start and an explicit null fail the same test.
  const json starts_text = call.body.value("starts_at", json());
  if (!starts_text.is_string()) {
    return Reply::fail(422, "Choose when the booking starts.");
  }
  const auto starts = parse_offset_time(starts_text.get<std::string>());
  if (const auto* problem = std::get_if<TimeProblem>(&starts)) {
    return Reply::fail(422, time_problem_sentence(*problem));
  }
  // The length is taken from this request alone: one sent without it means 60 minutes, whatever
  // the booking had before.
  const auto minutes = booking_minutes(call.body.value("duration_minutes", json()));
  if (!minutes) {
    return Reply::fail(422, "A booking lasts from 15 minutes to 12 hours, in steps of 15 minutes.");
  }
  const auto& org = call.caller.organization_id;
  // Looked up within the caller's own organization, so another business's booking gives the same
  // 404 as an id that doesn't exist.
  auto booking = find_booking(call.db(), org, call.path_part(1));
  if (!booking) {
    return Reply::fail(404, kNotFound);
  }
  if ((*booking)["status"] == "cancelled") {
    return Reply::fail(409, "A cancelled booking can't be confirmed.");
  }
  // A full copy, taken before the edits: change_of compares against it, and the old start is read
  // from it for the log.
  const json before = *booking;
  const auto at = std::get<store::TimePoint>(starts);
  (*booking)["status"] = "confirmed";
  (*booking)["starts_at"] = nz_offset_time(at);
  (*booking)["duration_minutes"] = *minutes;
  const auto change = change_of(call, before, *booking, at);
  // Sending the same confirmation twice ends here the second time, so the log shows it once.
  if (!change) {
    return Reply::ok(*booking);
  }
  // Saved before the event is recorded, so a save that throws leaves no event for a change that
  // didn't happen.
  save_booking(call.db(), org, *booking);
  json metadata = {{"booking_id", (*booking)["id"]},
                   {"starts_at", (*booking)["starts_at"]},
                   {"duration_minutes", *minutes}};
  // Only a booking that was already confirmed has an earlier agreed time to report. It is included
  // for a change of length too, where it equals the new start.
  if (before.value("status", json()) == "confirmed") {
    metadata["from"] = before.value("starts_at", json());
  }
  record_event(call, change->action, change->sentence, metadata);
  return Reply::ok(*booking);
}

Reply cancel(Call& call) {
  const json given = call.body.value("reason", json());
  if (!given.is_null() && !given.is_string()) {
    return Reply::fail(422, "The reason must be text.");
  }
  // No reason is treated as empty text, so both cases go through the same cleaning and checks.
  const auto kept =
      http::field_text(given.is_string() ? given.get<std::string>() : "", http::Lines::one);
  if (!kept) {
    return Reply::fail(422, http::field_text_refusal("The reason", http::Lines::one));
  }
  const std::string& reason = *kept;
  // Measured on the cleaned text, which is what gets stored.
  if (http::character_count(reason) > kLongestReason) {
    return Reply::fail(422, "The reason can be at most 300 characters.");
  }
  const auto& org = call.caller.organization_id;
  auto booking = find_booking(call.db(), org, call.path_part(1));
  if (!booking) {
    return Reply::fail(404, kNotFound);
  }
  // Cancelling again succeeds but keeps the first reason; a new one is dropped, and no second
  // event is recorded.
  if ((*booking)["status"] == "cancelled") {
    return Reply::ok(*booking);
  }
  (*booking)["status"] = "cancelled";
  (*booking)["cancel_reason"] = reason.empty() ? json() : json(reason);
  save_booking(call.db(), org, *booking);
  json metadata = {{"booking_id", (*booking)["id"]}};
  // Without a reason the event leaves the key out, while the booking itself holds null.
  if (!reason.empty()) {
    metadata["reason"] = reason;
  }
  record_event(
      call, "booking.cancelled",
      call.caller.display_name + " cancelled the booking for " + customer_of(*booking) + ".",
      metadata);
  return Reply::ok(*booking);
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  // The id matched here is the part both handlers read with path_part(1). Listing needs member
  // access; the two changes need operate.
  const std::string booking = std::string("/v1/phone/bookings/") + http::kId;
  router.get("/v1/phone/bookings", Access::member, list_bookings);
  router.post(booking + "/confirm", Access::operate, confirm);
  router.post(booking + "/cancel", Access::operate, cancel);
}

}  // namespace zavo::areas::bookings
