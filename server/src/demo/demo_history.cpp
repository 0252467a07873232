/*
 * Gives one business a past: a run of New Zealand days, oldest first, with calls, follow-up
 * approvals, leads, call backs, bookings and office drafts, and the audit entries they leave.
 * seed_history sets the business up, then a single HistoryDay lives each day. Every call it
 * imports leads on to the records it made and the decisions about them, which are written at once
 * under their later times, or left out when they would fall after now. All choices come from one
 * random engine in a fixed order, so adding or moving a draw changes the rest of that day.
 */
#include "demo/demo_history.h"

#include <algorithm>
#include <random>
#include <vector>

#include "areas/account/business_setup.h"
#include "areas/account/member_records.h"
#include "areas/approvals/approval_records.h"
#include "areas/area_list.h"
#include "areas/audit/audit_log.h"
#include "areas/bookings/booking_records.h"
#include "areas/bookings/booking_time.h"
#include "areas/calls/call_records.h"
#include "areas/office/office_records.h"
#include "areas/products/product_account_records.h"
#include "areas/quen/lead_stages.h"
#include "areas/quen/quen_records.h"
#include "areas/safety/safety_records.h"
#include "areas/safety/usage_limits.h"
#include "areas/workflows/workflow_engine.h"
#include "calendar/nz_time.h"
#include "demo/demo_people.h"
#include "demo/history_catalogue.h"
#include "store/ids.h"
#include "store/org_settings.h"

namespace zavo::demo {
namespace {

using namespace std::chrono;
using nlohmann::json;
using store::TimePoint;

constexpr const char* kOwner = "Mere Tawhiri";
constexpr const char* kApprover = "Sam Patel";
constexpr const char* kOperator = "Jordan Lee";
// The phone is read every half hour of the working day, as often as the daily limit of imports
// allows, and the office asked for drafts after each read; the last read takes the evening's calls.
constexpr auto kFirstImport = 8h;
// Reads start at 8:00, 8:30, 9:00 and so on after midnight. The count per day is the import limit
// itself, so raising that limit makes the reads run later into the evening.
constexpr auto kImportEvery = 30min;
constexpr int kImportsADay = areas::safety::kCallImports.limit;
// From a read to the office's second try at the drafts it asked for.
constexpr auto kDraftingTakes = 9min;

// The business's day: its calls, what follows them, and the decisions people make on them.
class HistoryDay {
 public:
  // The approval lifetime is read from the database here, once, so the business's settings have to
  // be in place before this is built.
  HistoryDay(store::Connection& db, TimePoint now, std::mt19937& random)
      : db_(db),
        now_(now),
        random_(random),
        ttl_hours_(areas::safety::approval_ttl_hours(db, kHistoryBusiness)),
        actions_(areas::all_approved_actions()) {}

  // Lives one New Zealand day: draws the call times, deals them out to the half-hourly reads, then
  // does the office's own work. Days must be lived in order, because the approvals one day leaves
  // pending are expired by the sweeps of later days.
  void live(sys_days day) {
    const TimePoint start = calendar::nz_day_start(day);
    const bool weekend = weekday(day) == Saturday || weekday(day) == Sunday;
    std::vector<TimePoint> call_times;
    const int calls = weekend ? between(9, 16) : between(32, 40);
    for (int i = 0; i < calls; ++i) {
      // Calls come in from 7 to 18 hours after midnight, both ends included.
      call_times.push_back(start + 7h + minutes(between(0, 11 * 60)));
    }
    // The reads below take calls from the front and stop at the first one that is too late, so an
    // unsorted early call would wait behind a later one.
    std::sort(call_times.begin(), call_times.end());
    std::size_t next_call = 0;
    for (int read = 0; read < kImportsADay; ++read) {
      const bool last = read + 1 == kImportsADay;
      const TimePoint import_at = start + kFirstImport + kImportEvery * read;
      std::vector<TimePoint> batch;
      // next_call only moves forward, so each call lands in exactly one batch. With reads at 8:30
      // and 9:00, a call at 8:40 goes to the 9:00 read. The last read ignores the time and takes
      // whatever is left.
      while (next_call < call_times.size() && (call_times[next_call] < import_at || last)) {
        batch.push_back(call_times[next_call++]);
      }
      // A read whose drafting would end after now has not happened yet.
      const TimePoint read_at =
          batch.empty() ? import_at : std::max(import_at, batch.back() + 5min);
      // A read is at least five minutes after its newest call: with a call at 8:58, the 9:00 read
      // happens at 9:03. It is asked for drafts at 9:05 and finishes at 9:12, so with now at 9:10
      // it is skipped and its calls are not stored. An empty batch is still imported, as a read
      // that found nothing.
      if (read_at + kDraftingTakes <= now_) {
        import_calls(batch, read_at);
      }
      // Sweeping after every read gives expiries a time close to when they fell due. For today's
      // reads still to come the time is held at now, so nothing expires in the future.
      sweep(std::min(import_at, now_));
    }
    office_day(start, weekday(day));
  }

  // Pending approvals past their time expire, as the office worker does every few seconds.
  void sweep(TimePoint at) {
    areas::approvals::expire_overdue(db_, kHistoryBusiness, at, store::new_id("req"), actions_);
  }

 private:
  // Both ends are included, and low must not be above high. The distribution is made afresh for
  // each draw, so no state outside the engine survives a reseed. The standard leaves the
  // distributions' algorithms open, so another standard library may draw other values from the
  // same seed.
  int between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

  // Entries are not written in time order: a decision made twenty hours after a call is logged
  // before the next read is. `at` carries the real order. A null actor stores no name, for what
  // the program did itself.
  void note(const char* action, std::string sentence, const char* actor, json metadata,
            TimePoint at) {
    areas::audit::record(
        db_, {.organization_id = std::string(kHistoryBusiness),
              .action = action,
              .sentence = std::move(sentence),
              .actor_name = actor == nullptr ? std::nullopt : std::optional<std::string>(actor),
              .correlation_id = store::new_id("req"),
              .metadata = std::move(metadata),
              .at = at});
  }

  // An import of the calls made before `at`, then the office's follow-up drafts for them.
  void import_calls(const std::vector<TimePoint>& times, TimePoint at) {
    std::vector<json> to_draft;
    for (const TimePoint call_at : times) {
      const HistoryCaller caller = pick_caller(random_);
      const std::string id = areas::calls::insert_call(
          db_, kHistoryBusiness,
          pick_phone_call(random_, caller, std::to_string(next_call_number_++), call_at));
      // Read back as stored, because the follow-up flag, outcome and summary used from here on are
      // taken from the record and not from the call that was handed in.
      auto call = *areas::calls::find_call(db_, kHistoryBusiness, id);
      if (call["needs_follow_up"] == true) {
        to_draft.push_back(call);
      }
      receptionist_call(caller, call, call_at);
    }
    // The phone connection must exist before the first day is lived, since the result is used
    // without a check.
    auto phone = *areas::safety::find_connection(db_, kHistoryBusiness, "quen");
    phone["last_synced_at"] = store::iso_utc(at);
    phone["last_sync_status"] = "ok";
    areas::safety::save_connection(db_, kHistoryBusiness, phone);
    areas::safety::add_usage(db_, kHistoryBusiness, areas::safety::kCallImports, at, 1);
    note("quen.sync",
         std::string(kOperator) + " imported " + std::to_string(times.size()) +
             " new calls from the phone.",
         kOperator, {{"imported", times.size()}, {"skipped_practice", 0}, {"summaries_kept", 0}},
         at);
    if (!to_draft.empty()) {
      ask_for_drafts(to_draft, at + 2min);
    }
  }

  void ask_for_drafts(const std::vector<json>& calls, TimePoint at) {
    // As the office's daily limit refuses: these calls wait, ready to draft.
    const auto& limit = areas::safety::kOfficeDrafts;
    // The whole batch is refused or accepted, never split. With three drafts left today, three
    // calls pass and four are all left waiting. The midnight UTC named in the reason is noon in
    // New Zealand in winter and 1 pm in summer, so it falls in the middle of a working day.
    if (areas::safety::used_today(db_, kHistoryBusiness, limit, at) +
            static_cast<int>(calls.size()) >
        limit.limit) {
      note("action.denied", "ZAVO ONE refused more follow-up drafts today.", nullptr,
           {{"rule", "daily_limit"},
            {"reason", "Today's limit of office drafts is reached. It resets at midnight UTC."}},
           at);
      return;
    }
    // One request id ties the start of the workflow to both of the office's tries. The audit entry
    // below gets an id of its own.
    const std::string request = store::new_id("req");
    const areas::workflows::WorkflowContext asked{db_, std::string(kHistoryBusiness), request,
                                                  ttl_hours_, at};
    json workflow = areas::workflows::start_workflow(asked, calls, std::nullopt);
    areas::safety::add_usage(db_, kHistoryBusiness, areas::safety::kOfficeDrafts, at,
                             static_cast<int>(calls.size()));
    note("workflow.started",
         std::string(kOperator) + " asked the office for " + std::to_string(calls.size()) +
             (calls.size() == 1 ? " follow-up draft." : " follow-up drafts.") + " Nothing is sent.",
         kOperator, {{"workflow_id", workflow["id"]}, {"calls", calls.size()}}, at);
    // The office writes at once; a caller without a name takes it a second try, minutes later.
    for (const auto office_at : {at + 1min, at + 7min}) {
      const areas::workflows::WorkflowContext office{db_, std::string(kHistoryBusiness), request,
                                                     ttl_hours_, office_at};
      // The result replaces the workflow, so the second try goes on from where the first one
      // stopped.
      workflow = areas::workflows::advance_workflow(office, workflow, false);
    }
    // A step without an approval has nothing for a person to decide. The rest count as written at
    // the second try, even if the first wrote them, so no decision comes before the drafting is
    // over.
    for (const auto& step : workflow["steps"]) {
      if (step.contains("approval_id")) {
        decide_follow_up(step["approval_id"].get<std::string>(), at + 7min);
      }
    }
  }

  // Most follow-ups are approved and run within hours, some are rejected, and a few wait until
  // they expire; those whose decision would come after now are still waiting.
  void decide_follow_up(const std::string& approval_id, TimePoint written) {
    // Every choice is drawn before any is compared with now, so that the days seeded before
    // today are the same whenever the seed runs.
    const int verdict = between(0, 99);
    // A verdict of 0 to 77 approves, 78 to 91 rejects, and 92 to 99 leaves the approval pending
    // for a later sweep. The decision comes 10 minutes to 20 hours after writing, and a run up to
    // half an hour after that.
    const TimePoint decided = written + minutes(between(10, 20 * 60));
    const char* by = chance(0.7) ? kApprover : kOwner;
    const TimePoint ran = decided + minutes(between(1, 30));
    const bool runs = chance(0.85);
    if (verdict >= 92 || decided > now_) {
      return;
    }
    auto approval = *areas::approvals::find_approval(db_, kHistoryBusiness, approval_id);
    const std::string subject = areas::approvals::follow_up_subject(approval);
    const bool approve = verdict < 78;
    approval["status"] = approve ? "approved" : "rejected";
    approval["decided_by"] = by;
    approval["decided_at"] = store::iso_utc(decided);
    approval["decision_reason"] = approve ? json() : json("Already sorted it on the phone.");
    if (!approve) {
      areas::approvals::save_approval(db_, kHistoryBusiness, approval);
      note("approval.rejected", std::string(by) + " rejected " + subject + ".", by,
           {{"approval_id", approval_id}, {"reason", approval["decision_reason"]}}, decided);
      return;
    }
    note("approval.approved",
         std::string(by) + " approved " + subject + ". Nothing runs until someone presses Run.", by,
         {{"approval_id", approval_id}}, decided);
    // An approval that is not run, or whose run would come after now, stays "approved". About two
    // thirds of all follow-ups can reach "consumed": 78% approved, of which 85% are run.
    if (runs && ran <= now_) {
      approval["status"] = "consumed";
      approval["execution"] = {{"mode", "test_outbox"},
                               {"status", "done"},
                               {"error", nullptr},
                               {"executed_by", by},
                               {"created_at", store::iso_utc(ran)}};
      note("action.executed",
           std::string(by) + " ran " + subject + " inside ZAVO ONE. Nothing was sent.", by,
           {{"approval_id", approval_id}, {"mode", "test_outbox"}}, ran);
    }
    areas::approvals::save_approval(db_, kHistoryBusiness, approval);
  }

  // The receptionist's own record of the call, and the lead, call back or booking it made.
  void receptionist_call(const HistoryCaller& caller, const json& call, TimePoint at) {
    // The outcome decides what follows. "booked" always makes a booking; "lead_captured",
    // "interested" and "callback" list a lead on the call, but only about 40% of them get a lead
    // record. "callback" also makes a task, with or without that lead. Other outcomes leave just
    // the call.
    const std::string outcome = call["outcome"];
    const HistoryJob& job = pick_job(random_);
    const std::string id = store::new_id("qcall");
    const json who = caller.name.empty() ? json() : json(caller.name);
    json made = json::array();
    if (outcome == "booked") {
      made.push_back({{"kind", "booking"}, {"name", job.name}, {"detail", "Later this week"}});
    } else if (outcome == "lead_captured" || outcome == "interested" || outcome == "callback") {
      made.push_back({{"kind", "lead"}, {"name", job.name}, {"detail", job.need}});
    }
    areas::quen::insert_call(
        db_, kHistoryBusiness,
        {{"id", id},
         {"who", who},
         {"channel", "phone"},
         {"caller", caller.phone},
         {"started", store::iso_utc(at)},
         {"direction", "inbound"},
         {"outcome", outcome},
         {"summary", call["summary"]},
         {"duration_secs", between(40, 420)},
         {"made", made},
         {"transcript", json::array({{{"speaker", "receptionist"},
                                      {"text", "Kia ora, Kōwhai Electrical, how can I help?"}},
                                     {{"speaker", "caller"}, {"text", job.need}}})}});
    std::optional<std::string> lead_id;
    if (outcome == "booked") {
      // The booking carries the id of the receptionist's call stored just above, not the id of the
      // imported phone call.
      booking(who, job, id, at);
    } else if (!made.empty() && chance(0.4)) {
      lead_id = lead(caller, job, at);
    }
    if (outcome == "callback") {
      call_back(caller, job, lead_id, at);
    }
  }

  // A lead moves on through its stages over the following days; the log keeps each move.
  std::string lead(const HistoryCaller& caller, const HistoryJob& job, TimePoint at) {
    const std::string id = store::new_id("lead");
    const std::string name = caller.name.empty() ? "A caller from " + caller.suburb : caller.name;
    std::string stage = "new";
    TimePoint moved = at;
    // All the gaps are drawn before any is compared with now, so a lead cut short by now uses up
    // as many draws as one that is not.
    std::vector<hours> gaps(static_cast<std::size_t>(between(1, 5)));
    for (auto& gap : gaps) {
      gap = hours(between(3, 72));
    }
    const bool urgent = chance(0.3);
    static constexpr std::array kPath = {"contacted", "interested", "booked", "won"};
    for (std::size_t step = 0; step < gaps.size(); ++step) {
      // Gaps add up. With gaps of 10, 20 and 30 hours the lead is contacted after 10, interested
      // after 30 and booked after 60; if now is 40 hours after the call, it stops at interested.
      moved += gaps[step];
      if (moved > now_) {
        break;
      }
      const std::string to = step < 4 ? kPath[step] : "lost";
      note("quen.lead.stage",
           std::string(kOperator) + " moved " + name + " to " +
               std::string(areas::quen::lead_stage_label(to)) + ".",
           kOperator, {{"lead_id", id}, {"from", stage}, {"to", to}}, moved);
      stage = to;
    }
    // Stored once, after the moves, with the stage it has reached by now. The log entries above
    // already refer to it by the id drawn at the start.
    areas::quen::insert_lead(db_, kHistoryBusiness,
                             {{"id", id},
                              {"created", store::iso_utc(at)},
                              {"name", name},
                              {"business", nullptr},
                              {"phone", caller.phone},
                              {"email", nullptr},
                              {"need", job.need},
                              {"urgency", urgent ? "high" : "normal"},
                              {"stage", stage},
                              {"consent_to_call", true}});
    return id;
  }

  // The call back the receptionist promised, done by the next morning once that has come.
  void call_back(const HistoryCaller& caller, const HistoryJob& job,
                 const std::optional<std::string>& lead_id, TimePoint at) {
    // Used in the middle of the task's title, hence the small "a" where the lead's own name has a
    // capital.
    const std::string name = caller.name.empty() ? "a caller from " + caller.suburb : caller.name;
    const TimePoint due = at + 20h;
    json task = {{"id", store::new_id("task")},
                 {"lead_id", lead_id ? json(*lead_id) : json()},
                 {"lead_name", name},
                 {"title", "Call " + name + " back"},
                 {"detail", job.need},
                 {"due", store::iso_utc(due)},
                 {"status", "open"},
                 {"created", store::iso_utc(at)}};
    if (due <= now_) {
      task["status"] = "done";
      task["done_at"] = store::iso_utc(due);
      task["done_by"] = kOperator;
      note("quen.task.done",
           std::string(kOperator) + " marked the task “" + task["title"].get<std::string>() +
               "” done.",
           kOperator, {{"task_id", task["id"]}}, due);
    }
    areas::quen::insert_task(db_, kHistoryBusiness, task);
  }

  // Stores the request, then confirms or cancels it if that decision falls before now; otherwise
  // it stays as requested.
  void booking(const json& who, const HistoryJob& job, const std::string& call_id, TimePoint at) {
    json booking = areas::bookings::insert_booking(
        db_, kHistoryBusiness,
        {{"customer_name", who.is_string() ? who : json("A caller")},
         {"job", job.name},
         {"said_time", "Later this week"},
         {"call_id", call_id},
         {"created", store::iso_utc(at)}},
        at);
    // The decision always comes before the job. The latest call is at 18:00 and its decision at
    // most ten hours later, at 4:00, while the earliest start is 8:00 the next day.
    const TimePoint decided = at + minutes(between(20, 600));
    const bool cancelled = chance(0.1);
    // Counted from the New Zealand day of the call, because a morning call there still falls on
    // the previous day in UTC. A Monday call with draws of 2 and 9 starts on Wednesday at 9:00.
    const TimePoint starts =
        calendar::nz_day_start(calendar::nz_day(at) + days(between(1, 6))) + hours(between(8, 15));
    if (decided > now_) {
      return;
    }
    if (cancelled) {
      booking["status"] = "cancelled";
      booking["cancel_reason"] = "The customer found someone sooner.";
      areas::bookings::save_booking(db_, kHistoryBusiness, booking);
      note("booking.cancelled",
           std::string(kOperator) + " cancelled the booking for " +
               booking["customer_name"].get<std::string>() + ".",
           kOperator, {{"booking_id", booking["id"]}, {"reason", booking["cancel_reason"]}},
           decided);
      return;
    }
    booking["status"] = "confirmed";
    booking["starts_at"] = areas::bookings::nz_offset_time(starts);
    booking["duration_minutes"] = job.minutes;
    areas::bookings::save_booking(db_, kHistoryBusiness, booking);
    note("booking.confirmed",
         std::string(kOperator) + " confirmed the booking for " +
             booking["customer_name"].get<std::string>() + " for " +
             areas::bookings::nz_time_words(starts) + ".",
         kOperator,
         {{"booking_id", booking["id"]},
          {"starts_at", booking["starts_at"]},
          {"duration_minutes", job.minutes}},
         decided);
  }

  // The office's own work of the day: quotes and invoices, e-mails, and on Mondays the summary
  // of the week before.
  void office_day(TimePoint start, weekday day) {
    if (day == Sunday) {
      return;
    }
    const int drafts = day == Saturday ? between(1, 3) : between(8, 11);
    // Quotes and invoices each fill two of the five places and e-mails one, so they come out at
    // about 40%, 40% and 20%. Times run from 9 to 17 hours after midnight.
    for (int i = 0; i < drafts; ++i) {
      static constexpr std::array kKinds = {"quote", "invoice", "invoice", "email", "quote"};
      office_draft(kKinds[static_cast<std::size_t>(between(0, kKinds.size() - 1))],
                   start + 9h + minutes(between(0, 8 * 60)));
    }
    if (day == Monday) {
      office_draft("summary", start + 7h);
    }
  }

  void office_draft(const char* kind, TimePoint at) {
    // Returns before anything is drawn or numbered. This can happen only today, so earlier days
    // keep the same draws and the numbers have no gaps.
    if (at > now_) {
      return;
    }
    const HistoryCaller customer = pick_caller(random_);
    const HistoryJob& job = pick_job(random_);
    const std::string customer_name =
        customer.name.empty() ? customer.first_name + " " + customer.suburb : customer.name;
    const std::string number = std::to_string(next_office_number_++);
    // kind is a char pointer, so comparing it with a literal directly would compare addresses;
    // string_view compares the text.
    const bool priced = kind == std::string_view("quote") || kind == std::string_view("invoice");
    // Amounts are whole cents, and adding 50 before dividing by 100 rounds the 15% to the nearest
    // cent. A subtotal of 12345 gives 1851.75, stored as 1852, for a total of 14197. Unpriced
    // kinds have zero amounts, no line items and no due date.
    const long subtotal = priced ? job.price_cents : 0;
    json draft = {{"kind", kind},
                  {"number", number},
                  {"status", "draft"},
                  {"customer_name", customer_name},
                  {"subject", std::string(areas::office::kind_label(kind)) + ": " + job.name},
                  {"body", std::string(job.need) + " at " + customer.suburb + "."},
                  {"about", job.name},
                  {"safety", {{"verdict", "allow"}, {"reason", ""}, {"checked_by", "records"}}},
                  {"line_items", priced ? json::array({{{"description", job.name},
                                                        {"quantity", "1"},
                                                        {"unit_price_cents", subtotal},
                                                        {"total_cents", subtotal}}})
                                        : json::array()},
                  {"subtotal_cents", subtotal},
                  {"gst_cents", (subtotal * 15 + 50) / 100},
                  {"total_cents", subtotal + (subtotal * 15 + 50) / 100},
                  {"gst_rate", "15%"},
                  {"due_date", priced ? json(store::utc_day(at + days(20))) : json()},
                  {"paid_at", nullptr},
                  {"reminder_for", nullptr},
                  {"stand_in", false},
                  {"written_by", "Office writer"},
                  {"error", nullptr},
                  {"writer_note", nullptr},
                  {"figures_changed", false},
                  {"decided_at", nullptr}};
    // The stored draft replaces the local one because its id is needed for the log entry below.
    draft = areas::office::insert_office_draft(db_, kHistoryBusiness, draft, at);
    const TimePoint decided = at + minutes(between(15, 30 * 60));
    const bool waits = chance(0.04);
    const bool approve = chance(0.9);
    const char* by = chance(0.6) ? kOwner : kApprover;
    // About 4% are never decided. The others are decided 15 minutes to 30 hours later, nine in ten
    // approved, and remain drafts if that time is after now.
    if (waits || decided > now_) {
      return;
    }
    draft["status"] = approve ? "approved" : "rejected";
    draft["decided_at"] = store::iso_utc(decided);
    draft["decided_by"] = by;
    areas::office::save_office_draft(db_, kHistoryBusiness, draft);
    const std::string name =
        std::string(areas::office::kind_label(kind)) + " " + number + " for " + customer_name;
    note(approve ? "office.approved" : "office.rejected",
         std::string(by) +
             (approve ? " approved " + name + ". Nothing is sent." : " rejected " + name + "."),
         by, {{"draft_id", draft["id"]}, {"kind", kind}}, decided);
  }

  store::Connection& db_;
  // Fixed for the whole run, so every day is cut off at the same moment.
  TimePoint now_;
  // Shared with seed_history, whose reseeding before each day therefore reaches every draw made
  // here.
  std::mt19937& random_;
  int ttl_hours_;
  areas::ApprovedActions actions_;
  // Both counters run on across days and are not touched by the reseeding, so no number is used
  // twice in a run.
  int next_call_number_ = 1001;
  int next_office_number_ = 1;
};

}  // namespace

// `days` counts today: 1 seeds today alone, and 30 starts 29 days back. With 0 the business is
// still set up but no day is lived. The parameter hides the chrono type of the same name, which is
// why that is written out in full here.
void seed_history(store::Connection& db, int days, TimePoint now) {
  const sys_days today = calendar::nz_day(now);
  const sys_days first = today - std::chrono::days(days - 1);
  areas::account::create_business(
      db, {std::string(kHistoryBusiness), "Kōwhai Electrical", "Electrician", "Hamilton", true},
      calendar::nz_day_start(first));
  // Read, merged and written back, so the settings that create_business may have stored are kept
  // apart from these three.
  auto business = store::read_org_setting_or(db, kHistoryBusiness, "business", json::object());
  business.update({{"saved", true}, {"holiday_region", "auckland"}, {"gst_registered", true}});
  store::write_org_setting(db, kHistoryBusiness, "business", business);
  store::write_org_setting(db, kHistoryBusiness, "onboarding",
                           {{"practice_done", true}, {"features_chosen", true}});
  // Harbourside's admin, approver and operator run this business too; its viewer does not.
  for (const auto& person : kDemoPeople) {
    if (person.organization_id == kHarbourside && person.role != "viewer") {
      areas::account::ensure_user(db, person.user_id, person.display_name, person.email, true, now);
      areas::account::add_member(db, person.user_id, kHistoryBusiness, person.role);
    }
  }
  const std::string id(kHistoryBusiness);
  for (const auto& [product, mode, prefix] :
       {std::tuple{"quen", "direct", "qb_"}, std::tuple{"tesh", "linked", "tb_"}}) {
    areas::products::save_product_account(
        db, id, product,
        {{"linked", true},
         {"mode", mode},
         {"name", "Kōwhai Electrical"},
         {"businesses",
          json::array({{{"id", prefix + id}, {"name", "Kōwhai Electrical"}, {"role", "owner"}}})}});
  }

  std::mt19937 random;
  HistoryDay history(db, now, random);
  for (sys_days day = first; day <= today; day += std::chrono::days(1)) {
    // Each day's work follows from the length and the day's place in it alone, so seeding at
    // another hour changes only how much of today has happened.
    random.seed(static_cast<std::mt19937::result_type>(days * 10000 + (day - first).count()));
    history.live(day);
  }
  // The last read of the final day may be hours before now, so this expires what fell due since.
  history.sweep(now);
}

}  // namespace zavo::demo
