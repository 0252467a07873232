#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "areas/approved_action.h"
#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::core {

// A call that waits for a follow-up, as the follow-up priority judged it.
struct FollowUp {
  std::string caller;  // "" when the caller gave no name
  std::string need;
  int score = 0;
  std::string level;
  std::vector<std::string> reasons;
};

// Something waiting for someone's OK: an approval or an office draft.
struct WaitingItem {
  std::string subject;  // "the follow-up to Aroha Ngata", "Quote 14 for Hemi Parata"
  store::TimePoint since;
  std::string approval_id;  // empty for an office draft
};

struct Connection {
  std::string name;  // "Phone", "Office"
  bool revoked = false;
  bool import_failed = false;
  std::string import_error;
};

struct HeldDraft {
  std::string subject;
  std::string reason;
};

struct UsedUpLimit {
  std::string what;  // "office drafts"
  int limit = 0;
};

// A call in the business's call history.
struct CallRecord {
  std::string caller;  // "" when the caller gave no name
  std::string need;
  std::string outcome;  // "callback", "booked", "opted_out", ...
  std::string summary;
  bool outbound = false;
  store::TimePoint at;
};

// Someone not to be contacted, and why in words: "asked not to be contacted".
struct NoContact {
  std::string name;
  std::string why;
};

// A quote or invoice with its total, GST included.
struct MoneyDraft {
  std::string subject;  // "Quote 12 for Daniel Cooper"
  std::string customer;
  long total_cents = 0;
};

// A job a caller booked with the receptionist.
struct BookingRecord {
  std::string customer;
  std::string job;
  std::string status;  // "requested", "confirmed" or "cancelled"
  std::string when;    // the confirmed time, or the time as the caller said it
  std::string cancel_reason;
};

struct TeamNote {
  std::string id;
  std::string text;
};

// What Ask ZAVO knows of one business at one moment: everything an answer may draw on. It is
// loaded with the caller's business only, so no answer can name another business's records.
struct Snapshot {
  std::string business_name;
  store::TimePoint now;
  // Calls that need a follow-up, hottest first, and how many of them have no draft asked for yet.
  std::vector<FollowUp> follow_ups;
  int ready_to_draft = 0;
  std::vector<WaitingItem> waiting_approvals;
  std::vector<WaitingItem> waiting_drafts;
  // Today's activity (New Zealand day), newest first.
  std::vector<std::string> today;
  std::vector<Connection> connections;
  std::vector<HeldDraft> held_drafts;
  std::optional<std::string> paused_reason;  // set while work is paused
  std::vector<UsedUpLimit> used_up_limits;
  // Callers booked in the last seven days, newest first.
  std::vector<std::string> booked_this_week;
  int bookings_to_confirm = 0;
  // Every call, newest first.
  std::vector<CallRecord> calls;
  std::vector<NoContact> do_not_contact;
  // Quotes and invoices waiting for an OK, and approved invoices whose due day passed unpaid.
  std::vector<MoneyDraft> quotes_waiting;
  std::vector<MoneyDraft> invoices_waiting;
  std::vector<MoneyDraft> invoices_overdue;
  // Requests first, then confirmed bookings soonest first, then cancelled ones.
  std::vector<BookingRecord> bookings;
  std::string service_area;
  bool gst_registered = false;
  std::string gst_number;
  // {"mon": ["07:30", "17:00"] or null, ...}
  nlohmann::json hours = nlohmann::json::object();
  bool closed_on_holidays = false;
  std::vector<TeamNote> notes;
};

// Reads the snapshot of `organization_id` through the other areas' records.
// `actions` name the waiting requests for actions.
Snapshot load_snapshot(store::Connection& db, std::string_view organization_id,
                       std::string business_name, store::TimePoint now,
                       const ApprovedActions& actions);

}  // namespace zavo::areas::core
