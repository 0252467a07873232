/*
 * Gathers one organization's records from the other areas into a single Snapshot value that
 * answers can be written from without further reads. load_snapshot sets the name and the moment
 * first, then passes the same snapshot through one helper per subject, and each helper fills its
 * own fields. The moment matters to most of them: it stands in for timestamps that can't be read
 * and fixes where today and the last seven days begin. The helpers are independent except that
 * add_no_calls looks through the do_not_contact list add_calls has started, so it must run later.
 */
#include "areas/core/core_snapshot.h"

#include <algorithm>
#include <chrono>
#include <variant>

#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/bookings/booking_records.h"
#include "areas/bookings/booking_time.h"
#include "areas/calls/call_records.h"
#include "areas/core/core_records.h"
#include "areas/office/office_records.h"
#include "areas/quen/quen_records.h"
#include "areas/safety/safety_records.h"
#include "areas/safety/usage_limits.h"
#include "calendar/nz_time.h"
#include "store/json_fields.h"
#include "store/org_settings.h"

namespace zavo::areas::core {
namespace {

using nlohmann::json;
using store::text_field;

// A missing or unreadable timestamp gives the fallback. The callers here pass snapshot.now, so
// such a record counts as having just arrived instead of as the oldest one waiting.
store::TimePoint time_of(const json& object, const char* key, store::TimePoint fallback) {
  return store::parse_iso_utc(text_field(object, key)).value_or(fallback);
}

// Every call, those that wait for a follow-up, and the callers who asked not to be contacted.
void add_calls(Snapshot& snapshot, store::Connection& db, std::string_view organization_id) {
  for (const auto& entry : calls::load_call_history(db, organization_id)) {
    const auto& call = entry.call;
    // Added before the follow-up check, whose continue would otherwise leave settled calls out of
    // the history.
    snapshot.calls.push_back({text_field(call, "contact_name"), text_field(call, "need"),
                              text_field(call, "outcome"), text_field(call, "summary"),
                              text_field(call, "direction") == "outbound",
                              time_of(call, "source_timestamp", snapshot.now)});
    if (text_field(call, "outcome") == "opted_out") {
      const auto name = text_field(call, "contact_name");
      snapshot.do_not_contact.push_back(
          {name.empty() ? "A caller who left no name" : name, "asked not to be contacted"});
    }
    if (!call.value("needs_follow_up", false)) {
      continue;
    }
    // Counts only follow-ups without a draft, so it can be lower than follow_ups.size(). With
    // three follow-ups of which one is drafted, it ends at 2.
    snapshot.ready_to_draft += entry.drafted ? 0 : 1;
    FollowUp follow_up{text_field(call, "contact_name"), text_field(call, "need"), 0, "", {}};
    // The priority may be absent or null. The follow-up is still listed then, with score 0, no
    // level and no reasons.
    const json priority = call.value("priority", json());
    if (priority.is_object()) {
      follow_up.score = priority.value("score", 0);
      follow_up.level = text_field(priority, "level");
      for (const auto& reason : priority.value("reasons", json::array())) {
        // get<std::string> throws on any other JSON type, so entries that are not text are passed
        // over.
        if (reason.is_string()) {
          follow_up.reasons.push_back(reason.get<std::string>());
        }
      }
    }
    snapshot.follow_ups.push_back(std::move(follow_up));
  }
  // Newest first as read; the hotter of two equal calls stays the newer.
  std::stable_sort(snapshot.follow_ups.begin(), snapshot.follow_ups.end(),
                   [](const FollowUp& a, const FollowUp& b) { return a.score > b.score; });
}

// "Quote 14 for Hemi Parata".
std::string draft_subject(const json& draft) {
  std::string subject = office::kind_label(text_field(draft, "kind"));
  if (const auto number = text_field(draft, "number"); !number.empty()) {
    subject += " " + number;
  }
  if (const auto customer = text_field(draft, "customer_name"); !customer.empty()) {
    subject += " for " + customer;
  }
  return subject;
}

// Approvals count as waiting while "pending", office drafts while "draft". Both lists keep the
// order in which the records were read; the reader sorts them by `since`.
void add_waiting(Snapshot& snapshot, store::Connection& db, std::string_view organization_id,
                 const ApprovedActions& actions) {
  const std::string now = store::iso_utc(snapshot.now);
  for (auto& approval : approvals::load_approvals(db, organization_id)) {
    // This may change the approval in place, which is why the loop takes it by non-const
    // reference. The status must be read after it, so that it holds for this moment and not for
    // when the record was stored.
    approvals::show_as_of(approval, now);
    if (approval.value("status", "") == "pending") {
      snapshot.waiting_approvals.push_back({approvals::approval_subject(approval, actions),
                                            time_of(approval, "created_at", snapshot.now),
                                            text_field(approval, "id")});
    }
  }
  for (const auto& draft : office::load_office_drafts(db, organization_id)) {
    if (draft.value("status", "") != "draft") {
      continue;
    }
    // A held draft goes into held_drafts and, with no continue here, into waiting_drafts as well:
    // it still waits for an OK.
    const json safety = draft.value("safety", json::object());
    if (safety.is_object() && safety.value("verdict", "") == "hold") {
      snapshot.held_drafts.push_back({draft_subject(draft), text_field(safety, "reason")});
    }
    // The empty last field marks an office draft, since only approvals carry an approval id.
    snapshot.waiting_drafts.push_back(
        {draft_subject(draft), time_of(draft, "created_at", snapshot.now), ""});
  }
}

// Sorts office drafts into three lists by kind and status. An approved quote, a paid invoice and
// an approved invoice that is not yet due land in none of them.
void add_money(Snapshot& snapshot, store::Connection& db, std::string_view organization_id) {
  const std::string today = store::utc_day(snapshot.now);
  for (const auto& draft : office::load_office_drafts(db, organization_id)) {
    const auto kind = text_field(draft, "kind");
    const auto status = text_field(draft, "status");
    // A total that is missing or not a whole number of cents becomes 0, and the draft is still
    // listed.
    const json total = draft.value("total_cents", json());
    const MoneyDraft money{draft_subject(draft), text_field(draft, "customer_name"),
                           total.is_number_integer() ? total.get<long>() : 0L};
    if (kind == "quote" && status == "draft") {
      snapshot.quotes_waiting.push_back(money);
    } else if (kind == "invoice" && status == "draft") {
      snapshot.invoices_waiting.push_back(money);
    } else if (kind == "invoice" && status == "approved" &&
               draft.value("paid_at", json()).is_null()) {
      const auto due = text_field(draft, "due_date");
      // The days are compared as text, which follows the calendar only while both are written year
      // first at full width: "2031-05-09" sorts before "2031-05-10". An invoice due on `today`
      // itself is not overdue, and one without a due date never is.
      if (!due.empty() && due < today) {
        snapshot.invoices_overdue.push_back(money);
      }
    }
  }
}

// Leads who said no to phone calls, beside the callers who asked not to be contacted.
void add_no_calls(Snapshot& snapshot, store::Connection& db, std::string_view organization_id) {
  for (const auto& lead : quen::load_leads(db, organization_id)) {
    const auto name = text_field(lead, "name");
    // Only an explicit false counts as a no: a lead without the field defaults to true and is
    // skipped. A name already on the list keeps its first reason, so a caller who opted out is not
    // added again as a lead.
    if (lead.value("consent_to_call", json(true)) != json(false) || name.empty() ||
        std::any_of(snapshot.do_not_contact.begin(), snapshot.do_not_contact.end(),
                    [&](const NoContact& known) { return known.name == name; })) {
      continue;
    }
    const auto need = text_field(lead, "need");
    snapshot.do_not_contact.push_back(
        {name, "has not agreed to phone calls" + (need.empty() ? "" : " (" + need + ")")});
  }
}

constexpr int kEventsRead = 50;

void add_today(Snapshot& snapshot, store::Connection& db, std::string_view organization_id) {
  // The start of the New Zealand day, written as UTC text so that it can be compared with
  // created_at directly.
  const auto day_start = store::iso_utc(calendar::nz_day_start(calendar::nz_day(snapshot.now)));
  for (const auto& event :
       audit::list_events(db, organization_id, std::nullopt, std::nullopt, kEventsRead)) {
    // The events come newest first, so the first one from before today means the rest are older
    // too. In any other order this break would lose events.
    if (text_field(event, "created_at") < day_start) {
      break;
    }
    if (const auto sentence = text_field(event, "sentence"); !sentence.empty()) {
      snapshot.today.push_back(sentence);
    }
  }
}

void add_safety(Snapshot& snapshot, store::Connection& db, std::string_view organization_id) {
  for (const auto& stored : safety::load_connections(db, organization_id)) {
    // Any provider other than "quen" is shown as "Office".
    snapshot.connections.push_back({text_field(stored, "provider") == "quen" ? "Phone" : "Office",
                                    text_field(stored, "status") == "revoked",
                                    text_field(stored, "last_sync_status") == "failed",
                                    text_field(stored, "last_sync_error")});
  }
  const json admin = safety::admin_status(db, organization_id);
  // An engaged paused_reason is what tells readers that work is paused. It is set even when the
  // reason is empty, so test the optional and not its text.
  if (admin.value("paused", false)) {
    snapshot.paused_reason = text_field(admin, "paused_reason");
  }
  const std::pair<safety::UsageKind, const char*> kLimits[] = {
      {safety::kOfficeDrafts, "office drafts"}, {safety::kCallImports, "call imports"}};
  for (const auto& [kind, what] : kLimits) {
    // Reaching the limit already counts as used up: with a limit of 20, the 20th use adds the
    // entry.
    if (safety::used_today(db, organization_id, kind, snapshot.now) >= kind.limit) {
      snapshot.used_up_limits.push_back({what, kind.limit});
    }
  }
}

// Reads two kinds of record: calls with the outcome "booked" fill booked_this_week, and booking
// records fill `bookings` and the count still to confirm. The two are not matched with each other.
void add_bookings(Snapshot& snapshot, store::Connection& db, std::string_view organization_id) {
  using namespace std::chrono_literals;
  // A rolling 168 hours back from now, not a calendar week. A call without a timestamp compares as
  // "", which sorts before any date, so it is left out.
  const std::string week_ago = store::iso_utc(snapshot.now - 24h * 7);
  for (const auto& call : calls::load_calls(db, organization_id, std::string("booked"))) {
    if (text_field(call, "source_timestamp") >= week_ago) {
      const auto name = text_field(call, "contact_name");
      snapshot.booked_this_week.push_back(name.empty() ? "A caller who left no name" : name);
    }
  }
  for (const auto& booking : bookings::load_bookings(db, organization_id)) {
    const auto status = text_field(booking, "status");
    if (status == "requested") {
      ++snapshot.bookings_to_confirm;
    }
    // The time in the caller's words is the fallback. It gives way only when the booking is
    // confirmed and starts_at parses to a time.
    std::string when = text_field(booking, "said_time");
    if (status == "confirmed") {
      const auto starts = bookings::parse_offset_time(text_field(booking, "starts_at"));
      if (const auto* at = std::get_if<store::TimePoint>(&starts)) {
        when = bookings::nz_time_words(*at);
      }
    }
    snapshot.bookings.push_back({text_field(booking, "customer_name"), text_field(booking, "job"),
                                 status, std::move(when), text_field(booking, "cancel_reason")});
  }
}

}  // namespace

Snapshot load_snapshot(store::Connection& db, std::string_view organization_id,
                       std::string business_name, store::TimePoint now,
                       const ApprovedActions& actions) {
  Snapshot snapshot;
  snapshot.business_name = std::move(business_name);
  // Must be set before the helpers run, because they measure days, weeks and missing timestamps
  // from it.
  snapshot.now = now;
  add_calls(snapshot, db, organization_id);
  add_waiting(snapshot, db, organization_id, actions);
  add_money(snapshot, db, organization_id);
  add_no_calls(snapshot, db, organization_id);
  add_today(snapshot, db, organization_id);
  add_safety(snapshot, db, organization_id);
  add_bookings(snapshot, db, organization_id);
  const json business = store::read_org_setting_or(db, organization_id, "business", json());
  // Without stored business details the defaults of Snapshot stand: no hours, no area and not GST
  // registered.
  if (business.is_object()) {
    snapshot.hours = business.value("hours", json::object());
    snapshot.closed_on_holidays = business.value("closed_on_holidays", false);
    snapshot.service_area = text_field(business, "area");
    snapshot.gst_registered = store::flag_field(business, "gst_registered");
    snapshot.gst_number = text_field(business, "gst_number");
  }
  snapshot.notes = load_notes(db, organization_id);
  return snapshot;
}

}  // namespace zavo::areas::core
