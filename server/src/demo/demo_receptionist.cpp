/*
 * Fills the database with receptionist demo data for two businesses, one plumbing and one physio:
 * leads, call backs, calls with transcripts, campaigns and front desk settings, plus the records
 * that tie each business to its product accounts. The content sits in fixed lists of plain
 * structs, and small writers turn each entry into a json record and hand it to the insert and save
 * functions of the product areas. Times are written as ages and taken from the caller's `now`, so
 * the data is equally recent on whichever day it is made. Leads must go in before tasks, because a
 * task finds its lead's id by name. Calls and campaigns need no other rows.
 */
#include "demo/demo_receptionist.h"

#include <map>
#include <vector>

#include "areas/products/product_account_records.h"
#include "areas/quen/quen_records.h"
#include "calendar/nz_time.h"
#include "demo/demo_people.h"
#include "store/ids.h"

namespace zavo::demo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using std::chrono::minutes;
using store::TimePoint;

// One entry of a lead list, filled by position, so the order of the fields is the order of the
// values in the lists. name, phone, need, urgency and stage go straight into json and must not be
// null; business and email pass through nullable() first, so they may be.
struct DemoLead {
  // Also the key under which add_leads returns the new id. It has to be unique within its list and
  // spelled exactly the same in any DemoTask that points to it.
  const char* name;
  const char* business;  // nullptr: a private customer
  const char* phone;
  const char* email;  // nullptr: none given
  const char* need;
  // The lists use high, medium and low. The text is stored as it stands, so a misspelt value would
  // compile and reach the database.
  const char* urgency;
  // The lists use new, contacted, interested, booked, won and lost. Nothing here checks the word
  // or compares it with the outcome of the matching call, so the two have to be kept in step by
  // hand.
  const char* stage;
  // False for the people who ask, in their need or in their call, for text or email instead of
  // calls. Neither task list holds a call back for such a lead; a new task should keep to that.
  bool consent_to_call;
  minutes ago;
};

// When a call back is due, as the business's day sees it.
enum class Due { yesterday, today, in_two_days, unset };

// One open call back. add_tasks works out the due time from due and at together, then stores both
// the lead's id and its name.
struct DemoTask {
  // Must equal the name of a DemoLead in the same business's list. The lookup uses map::at, so an
  // unknown name throws std::out_of_range and ends the seeding there.
  const char* lead;
  const char* title;
  const char* detail;
  // Picks the day, while at picks the time within it. With Due::unset the time is not read, so the
  // entries without a due date leave at out and its default of 10h has no effect on them.
  Due due;
  // Local time of day it is due.
  minutes at = 10h;
};

// One spoken line of a transcript. The flag becomes the stored speaker: true gives "caller" and
// false gives "receptionist", on outbound calls too, where the receptionist is the one who rang.
struct Line {
  bool caller;
  const char* text;
};

// Something a call produced, shown beside it. It is descriptive text only: no booking or lead row
// is created from it, and the lead itself comes from the DemoLead list.
struct Made {
  const char* kind;  // "booking" or "lead"
  const char* name;
  const char* detail;
};

// One finished or running call, filled by position. Several neighbouring fields are plain strings,
// so two swapped values would still compile; check the order when adding an entry. Only who and
// caller may be null, since the other strings go into json without passing through nullable().
struct DemoCall {
  const char* who;  // nullptr: no name given, or a practice call
  // Either "phone" or "browser" in the lists. The browser entries are practice calls, with neither
  // a name nor a number.
  const char* channel;
  // The other party's phone number, whichever side rang. It is nullptr for the browser practice
  // calls, while a phone caller who hasn't given a name still has a number here.
  const char* caller;
  // How long before `now` the call started. Where the caller is also in the lead list, both
  // entries carry the same age, so that the lead appears at the moment of its call; change them
  // together. Minutes are the unit because some calls are as recent as 3min or 70min.
  minutes ago;
  const char* direction;
  // Goes together with made: the entries marked booked hold a "booking" item, those marked
  // lead_captured hold a "lead" item, and those with another outcome hold none. Nothing enforces
  // this, so a new entry has to follow it.
  const char* outcome;
  const char* summary;
  // A fixed number, also for calls in progress, where it must stay below the call's age: 95
  // seconds for a call that began 3 minutes ago.
  int duration_secs;
  // Needs its own braces even when empty, because transcript follows it by position. An empty list
  // is stored as an empty json array.
  std::vector<Made> made;
  std::vector<Line> transcript;
};

// One calling campaign, filled by position. Unlike leads, tasks and calls, it brings its own id
// instead of getting a new one when it is stored.
struct DemoCampaign {
  // A fixed id, so that other code can refer to a particular campaign; some entries take it from a
  // named constant for that purpose. The view must point to text that outlives the insert, as
  // string literals and constants do.
  std::string_view id;
  const char* name;
  const char* goal;
  bool running;
  int daily_limit;
  // Built by counts(). The totals are typed in, not added up from the call lists, so adding or
  // removing a DemoCall leaves them as they are.
  json counts;
  minutes ago;
};

// Names the nine totals of a campaign. All the parameters are int, so a swapped pair compiles
// silently; read a call against this order. For example counts(12, 3, 1, 2, 0, 4, 2, 3, 6) means
// 12 new, 3 to retry, 1 calling, 2 skipped, 0 approved now, 4 booked, 2 call backs, 3 not
// interested and 6 without an answer. The campaigns that aren't running have 0 calling.
json counts(int fresh, int retry, int calling, int skipped, int approved_now, int booked,
            int callback, int not_interested, int no_answer) {
  return {{"new", fresh},
          {"retry", retry},
          {"calling", calling},
          {"skipped", skipped},
          {"approved_now", approved_now},
          {"booked", booked},
          {"callback", callback},
          {"not_interested", not_interested},
          {"no_answer", no_answer}};
}

// Turns an optional C string into json: nullptr becomes json null and any other text, even an
// empty one, becomes a string. The check has to come first, because building a string from a null
// pointer is undefined behaviour.
json nullable(const char* text) {
  return text == nullptr ? json() : json(text);
}

// Leads by name, so that the call backs can name theirs.
std::map<std::string, std::string> add_leads(store::Connection& db, std::string_view org,
                                             const std::vector<DemoLead>& leads, TimePoint now) {
  // Filled while the leads are stored and handed to add_tasks by the caller. Ids are new on each
  // run, so they can't be written into the task lists and have to be looked up by name.
  std::map<std::string, std::string> ids;
  for (const auto& lead : leads) {
    const std::string id = store::new_id("lead");
    // A repeated name would overwrite the earlier id: both leads would be stored, but tasks could
    // reach only the later one.
    ids[lead.name] = id;
    areas::quen::insert_lead(db, org,
                             {{"id", id},
                              {"created", store::iso_utc(now - lead.ago)},
                              {"name", lead.name},
                              {"business", nullable(lead.business)},
                              {"phone", lead.phone},
                              {"email", nullable(lead.email)},
                              {"need", lead.need},
                              {"urgency", lead.urgency},
                              {"stage", lead.stage},
                              {"consent_to_call", lead.consent_to_call}});
  }
  return ids;
}

// Stores the open call backs. lead_ids must be the map add_leads returned for the same business,
// so the leads have to be stored first. Each task starts with status "open"; a finished one needs
// a done_by as well and is written separately by the caller.
void add_tasks(store::Connection& db, std::string_view org, const std::vector<DemoTask>& tasks,
               const std::map<std::string, std::string>& lead_ids, TimePoint now) {
  // The start of the New Zealand day that `now` falls in, not of the UTC day. At 20:00 UTC it is
  // already the next morning in New Zealand, and a plain UTC midnight would put "today" on the
  // wrong date for the business.
  const TimePoint today = calendar::nz_day_start(calendar::nz_day(now));
  for (const auto& task : tasks) {
    // Starts as json null and stays null for Due::unset, so such a task is stored with a due key
    // that holds no time.
    json due;
    switch (task.due) {
      // Counted back from the start of today. A task due yesterday at 15h gets today's start - 24h
      // + 15h, which is nine hours before today began, so it is overdue whatever time the seeding
      // runs.
      case Due::yesterday:
        due = store::iso_utc(today - 24h + task.at);
        break;
      // May lie before or after `now`, depending on when the seeding runs: a task at 12h is still
      // ahead in the morning and already overdue in the afternoon.
      case Due::today:
        due = store::iso_utc(today + task.at);
        break;
      // Two days on, so the task is always still ahead. At 9h it falls 57 hours after the start of
      // today.
      case Due::in_two_days:
        due = store::iso_utc(today + 48h + task.at);
        break;
      // Listed so that the switch names each Due value and needs no default. Compilers that check
      // enum switches can then point here when a new value is added without a case.
      case Due::unset:
        break;
    }
    // The name is stored next to the id, as a copy made now. The created time is the same for the
    // whole list, 26 hours before `now`, and does not follow the age of the lead.
    areas::quen::insert_task(db, org,
                             {{"id", store::new_id("task")},
                              {"lead_id", lead_ids.at(task.lead)},
                              {"lead_name", task.lead},
                              {"title", task.title},
                              {"detail", task.detail},
                              {"due", due},
                              {"status", "open"},
                              {"created", store::iso_utc(now - 26h)}});
  }
}

// Stores the calls with what they made and what was said. A call record holds no lead id: where a
// caller is also a lead, the two agree because both lists repeat the same name, number and age.
void add_calls(store::Connection& db, std::string_view org, const std::vector<DemoCall>& calls,
               TimePoint now) {
  for (const auto& call : calls) {
    // Starts as an empty array rather than a default json, which would be null. A call that made
    // nothing is then stored with [] and readers always find a list. The transcript below is built
    // the same way.
    json made = json::array();
    for (const auto& item : call.made) {
      made.push_back({{"kind", item.kind}, {"name", item.name}, {"detail", item.detail}});
    }
    json transcript = json::array();
    // Keeps the order of the list, which is the order of the conversation. Lines carry no times of
    // their own, so their position is all that orders them.
    for (const auto& line : call.transcript) {
      transcript.push_back(
          {{"speaker", line.caller ? "caller" : "receptionist"}, {"text", line.text}});
    }
    // Both arrays are built afresh for each call and not used after this point, so they are moved
    // into the record instead of copied.
    areas::quen::insert_call(db, org,
                             {{"id", store::new_id("qcall")},
                              {"who", nullable(call.who)},
                              {"channel", call.channel},
                              {"caller", nullable(call.caller)},
                              {"started", store::iso_utc(now - call.ago)},
                              {"direction", call.direction},
                              {"outcome", call.outcome},
                              {"summary", call.summary},
                              {"duration_secs", call.duration_secs},
                              {"made", std::move(made)},
                              {"transcript", std::move(transcript)}});
  }
}

// Stores the campaigns under the ids they bring with them. The callers pass a list built in the
// call itself; it lives until this function returns, and the values are put into json before that.
void add_campaigns(store::Connection& db, std::string_view org,
                   const std::vector<DemoCampaign>& campaigns, TimePoint now) {
  for (const auto& campaign : campaigns) {
    areas::quen::insert_campaign(db, org,
                                 {{"id", campaign.id},
                                  {"name", campaign.name},
                                  {"goal", campaign.goal},
                                  {"running", campaign.running},
                                  {"daily_limit", campaign.daily_limit},
                                  {"counts", campaign.counts},
                                  {"created", store::iso_utc(now - campaign.ago)}});
  }
}

// Builds the record of a product account that is linked to one business. `name` is the account's
// own name and `business` the name of the business inside it; they may differ, as for the office
// account below. linked is always true and the role always "owner", so an account that isn't
// linked has to be written out by hand.
json account(std::string_view mode, std::string_view business_id, std::string_view business,
             std::string name) {
  // json::array makes the list explicit. Left to itself, nlohmann::json reads a braced list of
  // pairs that each start with a string as an object, which is what the record and the single
  // business inside the list rely on.
  return {
      {"linked", true},
      {"mode", mode},
      {"name", std::move(name)},
      {"businesses", json::array({{{"id", business_id}, {"name", business}, {"role", "owner"}}})}};
}

// Lets ages be written as days(6) + 20h, which is 164 hours or 9840 minutes. Going from hours to
// minutes loses nothing, so the conversion needs no cast. A day here is 24 elapsed hours, not a
// calendar day.
constexpr minutes days(int count) {
  return 24h * count;
}

// The plumbing business's leads, chosen to cover the stages from new to lost and the three
// urgencies. The list is built on the first call and kept for the life of the program, so
// returning a reference is sound. Most of these people also appear in harbourside_calls() with the
// same number and age, so a change to one of them has to be made in both places.
const std::vector<DemoLead>& harbourside_leads() {
  static const std::vector<DemoLead> leads = {
      {"Sione Taufa", nullptr, "021 555 0143", nullptr,
       "Hot water cylinder leaking into the hallway cupboard", "high", "won", true, days(6) + 20h},
      {"James Whitfield", "Whitfield Property Management", "027 555 0198",
       "james@whitfieldproperty.example.nz", "Hot water checks for four rental units in Kilbirnie",
       "medium", "won", true, days(6) + 3h},
      {"Losa Fa'amausili", nullptr, "022 555 0176", nullptr,
       "Low water pressure in the shower and kitchen in Naenae", "medium", "booked", true,
       days(5) + 4h},
      {"Priya Sharma", nullptr, "021 555 0122", "priya.sharma@example.nz",
       "Blocked drain at the back of the house in Miramar", "medium", "booked", true,
       days(4) + 20h},
      {"Tama R\u0101wiri", nullptr, "029 555 0151", nullptr,
       "Price for a new outside tap in Petone", "low", "lost", true, days(4) + 6h},
      {"Hannah Burke", nullptr, "027 555 0164", "hannah.burke@example.nz",
       "Quote for plumbing in a bathroom renovation in Khandallah", "low", "contacted", false,
       days(3) + 23h},
      {"Daniel Cooper", nullptr, "022 555 0109", "dan.cooper@example.nz",
       "Replace a 20-year-old cylinder in Johnsonville, maybe a heat pump", "low", "interested",
       true, days(3) + 2h},
      {"Liam O'Connor", nullptr, "021 555 0137", "liam.oconnor@example.nz",
       "Connect and certify a new gas hob in Brooklyn", "low", "contacted", true, days(2) + 9h},
      {"Mei Lin Zhang", "Golden Dumpling House", "027 555 0185", "meilin@goldendumpling.example.nz",
       "Grease trap overflowing in the restaurant kitchen in Lower Hutt", "medium", "new", true,
       days(2) + 5h},
      {"Te Rangi Moana", nullptr, "022 555 0118", nullptr,
       "Toilet cistern in Island Bay keeps running after every flush", "medium", "new", true,
       days(1) + 3h},
      {"Aroha Ngata", nullptr, "021 555 0102", "aroha.ngata@example.nz",
       "Burst pipe under the kitchen sink in Karori, mains turned off", "high", "contacted", true,
       3h},
      {"Rajesh Kumar", nullptr, "029 555 0173", "rajesh.k@example.nz",
       "Gas califont in Tawa won't light; please text, no calls at work", "high", "new", false, 5h},
  };
  return leads;
}

// Call backs for leads that are still open: none of them is won, lost or booked. The five entries
// cover each Due value, with two due today, so that overdue, current, later and undated tasks all
// show. The names must match harbourside_leads().
const std::vector<DemoTask>& harbourside_tasks() {
  static const std::vector<DemoTask> tasks = {
      {"Te Rangi Moana", "Call Te Rangi about the running cistern",
       "Asked for a call after 3 pm to arrange a visit to Island Bay.", Due::yesterday, 15h},
      {"Aroha Ngata", "Call Aroha back about the burst pipe",
       "Mains are off in Karori. Offer this afternoon's slot.", Due::today, 12h},
      {"Liam O'Connor", "Confirm a day to connect Liam's gas hob",
       "He can do any weekday next week. Needs the certificate for his insurer.", Due::today, 16h},
      {"Daniel Cooper", "Call Daniel about a cylinder quote visit",
       "Wants an exact quote for a 180 L cylinder and a heat pump price. Free Tuesday or "
       "Wednesday.",
       Due::in_two_days, 9h},
      {"Mei Lin Zhang", "Call Mei Lin about the grease trap",
       "Restaurant kitchen; best between 2 and 4 pm when they're quiet.", Due::unset},
  };
  return tasks;
}

// The plumbing business's calls, covering both directions and the outcomes booked, lead_captured,
// no_answer, callback, info_only, not_interested and in_progress. The inbound transcripts open
// with the greeting saved in harbourside_front_desk(), and the call-out fee quoted in the practice
// call is the price listed there, so a change to the greeting or the price belongs in both. The
// unanswered call has receptionist lines only.
const std::vector<DemoCall>& harbourside_calls() {
  static const std::vector<DemoCall> calls = {
      {"Sione Taufa",
       "phone",
       "021 555 0143",
       days(6) + 20h,
       "inbound",
       "booked",
       "Hot water cylinder leaking into the hallway cupboard in Cannons Creek. Booked an "
       "inspection for Tuesday at 8 am.",
       212,
       {{"booking", "Cylinder inspection", "Tuesday 8:00 am, Cannons Creek"},
        {"lead", "Sione Taufa", "Leaking hot water cylinder"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true,
         "Hi, our hot water cylinder is leaking. There's water all over the hallway "
         "cupboard."},
        {false, "Sorry to hear that. Is the water still coming out now?"},
        {true, "Just a drip now, I turned the valve on top off like my uncle said."},
        {false, "Good thinking. Could I get your name and the address?"},
        {true, "Sione Taufa, 14 Warspite Avenue, Cannons Creek."},
        {false,
         "Thanks Sione. I can book a plumber to inspect it on Tuesday at 8 am. Does that "
         "suit?"},
        {true, "Yes, that works, I'll be home."},
        {false, "You're booked for Tuesday at 8 am. You'll get a text the day before."}}},
      {"James Whitfield",
       "phone",
       "027 555 0198",
       days(6) + 3h,
       "inbound",
       "lead_captured",
       "Property manager with four rental units in Kilbirnie wants hot water checks before new "
       "tenants move in. Asked for a price by email.",
       248,
       {{"lead", "James Whitfield", "Hot water checks for four rental units"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true,
         "Hi, James Whitfield from Whitfield Property Management. I've got four units in "
         "Kilbirnie needing hot water checks."},
        {false, "Happy to help. Are the tenants changing over soon?"},
        {true, "Yes, new tenants at the end of the month. I need the cylinders signed off."},
        {false, "I'll pass this to the team for a price for all four. What's the best email?"},
        {true, "james@whitfieldproperty.example.nz."},
        {false, "Thanks James. Someone will email you a price and times this week."}}},
      {"Mark Stevens",
       "phone",
       "021 555 0191",
       days(5) + 22h,
       "outbound",
       "no_answer",
       "Quote follow-up call. No answer; left a short message about his vanity quote.",
       38,
       {},
       {{false,
         "Hi Mark, it's Kiri from Harbourside Plumbing & Gas, calling about the quote "
         "for your new vanity."},
        {false, "Give us a call back on 04 555 0142 when it suits. Thanks!"}}},
      {"Losa Fa'amausili",
       "phone",
       "022 555 0176",
       days(5) + 4h,
       "inbound",
       "booked",
       "Low water pressure in the shower and kitchen in Naenae. Booked a visit for Friday "
       "morning.",
       176,
       {{"booking", "Water pressure check", "Friday 9:30 am, Naenae"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Talofa, the water pressure in our house has gone really low."},
        {false, "Is it every tap, or just the hot water?"},
        {true, "The shower and the kitchen mostly. The garden tap seems fine."},
        {false,
         "That sounds like something a plumber should look at. Could someone come on "
         "Friday at 9:30?"},
        {true, "Yes please. It's Losa, 8 Treadwell Street in Naenae."},
        {false,
         "Booked, Losa: Friday at 9:30 am. We'll text you when the plumber is on the "
         "way."}}},
      {"Tama R\u0101wiri",
       "phone",
       "029 555 0151",
       days(4) + 6h,
       "inbound",
       "lead_captured",
       "Wanted a price for a new outside tap in Petone. Took his details for a quote.",
       131,
       {{"lead", "Tama R\u0101wiri", "New outside tap"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Kia ora, how much for a new outside tap?"},
        {false,
         "It depends on where the pipe runs. I can have someone give you an exact price. "
         "Where's the house?"},
        {true, "Petone, near the Esplanade."},
        {false, "Great. Can I take your name and number for the quote?"},
        {true, "Tama R\u0101wiri, 029 555 0151."},
        {false, "Thanks Tama, someone will be in touch with a price."}}},
      {"Hannah Burke",
       "phone",
       "027 555 0164",
       days(3) + 23h,
       "inbound",
       "lead_captured",
       "Renovating a bathroom in Khandallah and wants a plumbing quote. Asked to be contacted "
       "by email only.",
       187,
       {{"lead", "Hannah Burke", "Bathroom renovation plumbing quote"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Hi, we're redoing our bathroom and need a plumber to quote."},
        {false, "Lovely. Is it a full renovation, with a new shower and vanity?"},
        {true, "Shower, vanity and moving the toilet a little."},
        {false, "Thanks. How would you like us to get in touch about the quote?"},
        {true, "Email please, I can't take calls at work. hannah.burke@example.nz."},
        {false, "Noted, email only. The team will send a time to come and measure up."}}},
      {"Daniel Cooper",
       "phone",
       "022 555 0109",
       days(3) + 2h,
       "outbound",
       "callback",
       "Quote follow-up call. Still keen on a new cylinder but wants to talk on Thursday after "
       "he's compared heat pump prices.",
       96,
       {},
       {{false,
         "Hi Daniel, it's Kiri from Harbourside Plumbing & Gas, following up on your "
         "cylinder quote."},
        {true, "Oh hi. I'm still deciding, to be honest."},
        {false, "No problem. Is there anything I can answer for you?"},
        {true, "I'm comparing a heat pump unit. Can someone call me Thursday?"},
        {false, "Of course. I'll have someone call you on Thursday morning."},
        {true, "Great, thanks."}}},
      {"Mei Lin Zhang",
       "phone",
       "027 555 0185",
       days(2) + 5h,
       "inbound",
       "lead_captured",
       "Restaurant owner in Lower Hutt; the grease trap is overflowing. Wants someone this week "
       "outside lunch and dinner service.",
       203,
       {{"lead", "Mei Lin Zhang", "Grease trap overflowing, Golden Dumpling House"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true,
         "Hello, I run Golden Dumpling House in Lower Hutt. Our grease trap is "
         "overflowing."},
        {false, "That needs sorting quickly. Is the kitchen still running?"},
        {true, "Yes, but it smells and the floor drain is slow."},
        {false, "When is the best time for a plumber to come without getting in your way?"},
        {true, "Between two and four in the afternoon."},
        {false,
         "Thanks Mei Lin. I've passed it to the team and they'll call you to set a "
         "time."}}},
      {nullptr,
       "browser",
       nullptr,
       days(1) + 20h,
       "inbound",
       "info_only",
       "Practice call from the console: asked about weekend gas work and call-out fees.",
       143,
       {},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Hi, do you do gas fitting on weekends?"},
        {false,
         "Our plumbers work weekdays from 7:30 to 5. For a gas emergency at the weekend "
         "I can put you through to the on-call plumber."},
        {true, "And what's your call-out fee?"},
        {false, "The call-out is $95 including GST, and that covers the first half hour."},
        {true, "Great, thanks Kiri."}}},
      {"Te Rangi Moana",
       "phone",
       "022 555 0118",
       days(1) + 3h,
       "inbound",
       "callback",
       "Toilet cistern in Island Bay runs after every flush. Asked for a call after 3 pm.",
       118,
       {},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Kia ora, my toilet keeps running after I flush it."},
        {false, "That's often the valve inside the cistern. Where are you based?"},
        {true, "Island Bay. You did our hot water last year."},
        {false, "Welcome back. Would you like someone to call you to arrange a visit?"},
        {true, "Yes, but after three please, I'm at work till then."},
        {false, "No worries, Te Rangi. We'll call after 3 pm."}}},
      {"Aroha Ngata",
       "phone",
       "021 555 0102",
       3h,
       "inbound",
       "callback",
       "Burst pipe under the kitchen sink in Karori; mains are off. Wants a call back before "
       "noon to arrange someone today.",
       164,
       {},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Kia ora, a pipe under my kitchen sink has burst!"},
        {false, "Have you been able to turn the water off at the mains?"},
        {true, "Yes, it's off now, but there's water everywhere."},
        {false,
         "Well done. I'll get a plumber to call you this morning to arrange a visit "
         "today. Is this the best number?"},
        {true, "Yes, this one. Aroha Ngata, in Karori."},
        {false, "Thanks Aroha. Someone will call you before noon."}}},
      {"Rajesh Kumar",
       "phone",
       "029 555 0173",
       5h,
       "inbound",
       "lead_captured",
       "Gas califont in Tawa won't light. Asked to be texted rather than called at work.",
       142,
       {{"lead", "Rajesh Kumar", "Gas califont won't light"}},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Hi, my gas califont won't light, so no hot water."},
        {false, "Do you smell any gas near it?"},
        {true, "No, nothing like that. It just clicks."},
        {false, "Thanks. A gas fitter will need to look at it. How should we contact you?"},
        {true, "Text me please, I can't take calls at work. Rajesh Kumar."},
        {false, "Got it, Rajesh: texts only. We'll send you a time."}}},
      {"Peter Scott",
       "phone",
       "027 555 0126",
       70min,
       "outbound",
       "not_interested",
       "Quote follow-up call. Went with another plumber for his cylinder; not interested.",
       54,
       {},
       {{false,
         "Hi Peter, it's Kiri from Harbourside Plumbing & Gas, following up on your "
         "cylinder quote."},
        {true, "Ah, thanks, but we've gone with someone else."},
        {false, "No problem at all. Would you like us to keep your details for later?"},
        {true, "No thanks."},
        {false, "All good, Peter. Thanks for your time."},
        {true, "Cheers, bye."}}},
      {nullptr,
       "phone",
       "021 555 0159",
       3min,
       "inbound",
       "in_progress",
       "Call in progress: a caller in Wadestown asking about a dripping shower mixer.",
       95,
       {},
       {{false, "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {true, "Hi, our shower mixer drips all the time."},
        {false, "I can help with that. Is it dripping from the shower head or the tap itself?"},
        {true, "From the shower head, even when it's off."},
        {false, "That's usually a worn cartridge. Whereabouts are you?"},
        {true, "Wadestown."}}},
  };
  return calls;
}

// The physio clinic's leads, kept by the same rules as the plumbing list: unique names, and the
// same number and age as the matching entry in rimu_calls(). A lead need not have a call; two of
// these have none.
const std::vector<DemoLead>& rimu_leads() {
  static const std::vector<DemoLead> leads = {
      {"Ana Tupou", nullptr, "021 555 0231", nullptr, "Sprained ankle at netball; has an ACC claim",
       "medium", "won", true, days(6) + 10h},
      {"David Kim", nullptr, "027 555 0242", "david.kim@example.nz",
       "Sports massage before the Coast to Coast", "low", "won", true, days(6) + 1h},
      {"Kahu Ellison", nullptr, "022 555 0257", nullptr,
       "Rehab after a hip replacement, discharged from hospital last week", "high", "booked", true,
       days(4) + 20h},
      {"Olivia Brown", nullptr, "021 555 0264", "olivia.brown@example.nz",
       "Lower back pain since gardening at the weekend", "medium", "booked", true, days(4) + 9h},
      {"Toby Harrington", nullptr, "029 555 0279", "toby.h@example.nz",
       "Tennis elbow that won't settle; prefers email", "low", "new", false, days(5) + 15h},
      {"Fiona McLeod", nullptr, "027 555 0283", nullptr, "Back pain in pregnancy, 28 weeks",
       "medium", "lost", true, days(4) + 2h},
      {"Grace Liu", "Liu & Partners Accounting", "021 555 0295", "grace@liupartners.example.nz",
       "Desk set-up checks for eight staff in Addington", "low", "contacted", true, days(3) + 5h},
      {"Rohan Mehta", nullptr, "022 555 0218", "rohan.mehta@example.nz",
       "Knee pain while training for a marathon", "medium", "interested", true, days(2) + 22h},
      {"Mei Chen", nullptr, "027 555 0226", "mei.chen@example.nz",
       "A 6-week block of Tuesday clinical pilates", "low", "interested", true, days(2) + 1h},
      {"James Taylor", nullptr, "021 555 0209", nullptr,
       "Knee injury at rugby; ACC claim, wants to know what's covered", "medium", "contacted", true,
       days(1) + 6h},
      {"Wiremu Tipene", nullptr, "029 555 0247", nullptr,
       "Sore shoulder from lifting at work (builder), ACC claim started", "high", "new", true, 6h},
      {"Luisa Sefo", nullptr, "022 555 0262", "luisa.sefo@example.nz",
       "Whiplash after a car accident on Blenheim Road; ACC claim", "high", "new", true, 2h},
  };
  return leads;
}

// The clinic's open call backs, with the same spread of due days as the plumbing list. Each name
// must be in rimu_leads(), and each of these leads allows calls.
const std::vector<DemoTask>& rimu_tasks() {
  static const std::vector<DemoTask> tasks = {
      {"James Taylor", "Call James about ACC cover for his knee",
       "Has his claim number. Explain the surcharge, then offer tomorrow at 4:30.", Due::yesterday,
       11h},
      {"Wiremu Tipene", "Call Wiremu to book a shoulder assessment",
       "Builder, can only come before 7:30 am or after 4 pm.", Due::today, 15h},
      {"Luisa Sefo", "Call Luisa about her whiplash and ACC claim",
       "Car accident three days ago. Check she has seen her GP.", Due::today, 17h},
      {"Rohan Mehta", "Call Rohan about a running assessment",
       "Marathon in six weeks. Offer a running gait assessment with Hannah.", Due::in_two_days, 9h},
      {"Grace Liu", "Call Grace about workplace desk checks",
       "Eight staff. She wants a price for a morning on site.", Due::unset},
  };
  return tasks;
}

// The clinic's calls, with the same range of outcomes as the plumbing list. Outbound calls to
// people who aren't leads are part of it, so a name here may have no entry in rimu_leads(). The
// price quoted for a pilates block is the one in the draft of rimu_front_desk(); keep the two
// equal.
const std::vector<DemoCall>& rimu_calls() {
  static const std::vector<DemoCall> calls = {
      {"Ana Tupou",
       "phone",
       "021 555 0231",
       days(6) + 10h,
       "inbound",
       "booked",
       "Sprained her ankle at netball on Saturday; has an ACC claim. Booked an assessment for "
       "Monday at 8:15.",
       198,
       {{"booking", "Ankle assessment (ACC)", "Monday 8:15 am with Hannah"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, I rolled my ankle at netball and it's still swollen."},
        {false, "Sorry to hear that. Did you see a doctor, or start an ACC claim?"},
        {true, "Yes, the after-hours clinic gave me a claim number."},
        {false, "Great, bring that along. We have Monday at 8:15 am with Hannah."},
        {true, "Perfect, I'll take it. Ana Tupou."},
        {false, "You're booked, Ana. Wear shorts or loose trousers if you can."}}},
      {"David Kim",
       "phone",
       "027 555 0242",
       days(6) + 1h,
       "inbound",
       "booked",
       "Training for the Coast to Coast; booked a 45-minute sports massage for Thursday "
       "evening.",
       126,
       {{"booking", "Sports massage, 45 minutes", "Thursday 6:00 pm"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, do you do sports massage? I've got the Coast to Coast coming up."},
        {false, "We do. Would a 45-minute session suit?"},
        {true, "Yes. Evenings are best."},
        {false, "We have Thursday at 6 pm. Can I take your name?"},
        {true, "David Kim."},
        {false, "Booked, David: Thursday at 6 pm. Good luck with the race!"}}},
      {"Ethan Clarke",
       "phone",
       "021 555 0288",
       days(5) + 20h,
       "outbound",
       "no_answer",
       "Return-to-sport check-in call. No answer; left a message.",
       31,
       {},
       {{false,
         "Hi Ethan, it's Rimu Street Physio checking in six weeks after your hamstring "
         "injury."},
        {false, "If you'd like a return-to-sport check, call us on 03 555 0171. Thanks!"}}},
      {"Toby Harrington",
       "phone",
       "029 555 0279",
       days(5) + 15h,
       "inbound",
       "lead_captured",
       "Tennis elbow for two months. Wants information by email, not calls.",
       109,
       {{"lead", "Toby Harrington", "Tennis elbow"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, I've had tennis elbow for two months and it's not getting better."},
        {false, "That's very treatable. Would you like to book an assessment?"},
        {true, "Maybe. Could you email me the prices and times first?"},
        {false, "Of course. What's your email?"},
        {true, "toby.h@example.nz. Email is best, please don't call."},
        {false, "Noted, Toby. We'll email you today."}}},
      {"Kahu Ellison",
       "phone",
       "022 555 0257",
       days(4) + 20h,
       "inbound",
       "booked",
       "Hip replacement last month, discharged last week. Booked rehab twice a week starting "
       "Wednesday.",
       241,
       {{"booking", "Hip rehab, first session", "Wednesday 11:00 am"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Kia ora, I had my hip replaced and the hospital said to find a physio."},
        {false, "We see a lot of hip rehab. How are you getting around?"},
        {true, "With a walking frame still. Can I park close by?"},
        {false, "Yes, there are parks right behind the clinic. Would Wednesday at 11 am work?"},
        {true, "That's fine. Kahu Ellison."},
        {false, "Booked, Kahu. Please bring your discharge letter."}}},
      {"Fiona McLeod",
       "phone",
       "027 555 0283",
       days(4) + 2h,
       "inbound",
       "lead_captured",
       "Back pain at 28 weeks pregnant; asked whether a physio treats pregnancy back pain.",
       152,
       {{"lead", "Fiona McLeod", "Pregnancy back pain"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, I'm 28 weeks pregnant and my lower back is really sore."},
        {false, "Our physios see pregnancy back pain often. Would you like an appointment?"},
        {true, "I need to check with my midwife first."},
        {false, "Of course. Can I take your number so we can follow up?"},
        {true, "Fiona McLeod, 027 555 0283."}}},
      {"Grace Liu",
       "phone",
       "021 555 0295",
       days(3) + 5h,
       "inbound",
       "lead_captured",
       "Accounting firm in Addington wants desk set-up checks for eight staff.",
       176,
       {{"lead", "Grace Liu", "Desk set-up checks for eight staff"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, I'm Grace from Liu & Partners. A few of our team have sore necks."},
        {false, "We can come and check desk set-ups on site. How many people?"},
        {true, "Eight. Could we get a price?"},
        {false, "Yes. Someone will call you with a price for a morning visit."},
        {true, "Great, thank you."}}},
      {"Rohan Mehta",
       "phone",
       "022 555 0218",
       days(2) + 22h,
       "inbound",
       "callback",
       "Knee pain while training for a marathon in six weeks. Asked for a call back about a "
       "running assessment.",
       134,
       {},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, my knee hurts after long runs and I've got a marathon in six weeks."},
        {false, "A running assessment could help. Would you like to book one?"},
        {true, "Can someone call me to explain what it involves?"},
        {false, "Sure. When's a good time?"},
        {true, "Mornings before nine."},
        {false, "We'll call you one morning this week, Rohan."}}},
      {"Jess Pearce",
       "phone",
       "027 555 0239",
       days(2) + 1h,
       "outbound",
       "not_interested",
       "Pilates wait list call. Has joined a class closer to work; not interested.",
       47,
       {},
       {{false,
         "Hi Jess, it's Rimu Street Physio. A space has come up in Tuesday clinical "
         "pilates."},
        {true, "Oh, thanks, but I've found a class near work."},
        {false, "No problem. Shall I take you off the wait list?"},
        {true, "Yes please."},
        {false, "Done. Thanks Jess."},
        {true, "Thanks, bye."}}},
      {"James Taylor",
       "phone",
       "021 555 0209",
       days(1) + 6h,
       "inbound",
       "callback",
       "Hurt his knee at rugby; has an ACC claim number and wants to know what ACC covers "
       "before he books.",
       158,
       {},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, I did my knee at rugby on Saturday. I've got an ACC number."},
        {false, "Thanks. Would you like to book an assessment?"},
        {true, "First I want to know what ACC pays and what I pay."},
        {false, "I'll have someone call you to go through the costs. Is this number best?"},
        {true, "Yes. James Taylor."},
        {false, "Thanks James, we'll call you back."}}},
      {nullptr,
       "browser",
       nullptr,
       20h,
       "inbound",
       "info_only",
       "Practice call from the console: asked whether a GP referral is needed.",
       88,
       {},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Do I need a referral from my GP to see you?"},
        {false, "No, you don't need a referral. You can book straight in."},
        {true, "And for ACC?"},
        {false, "We can start an ACC claim for you at your first visit."},
        {true, "Great, thanks."}}},
      {"Wiremu Tipene",
       "phone",
       "029 555 0247",
       6h,
       "inbound",
       "lead_captured",
       "Builder with a sore shoulder from lifting; ACC claim started. Can only come early or "
       "late.",
       167,
       {{"lead", "Wiremu Tipene", "Sore shoulder (ACC)"}},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Kia ora, I've hurt my shoulder lifting gib at work."},
        {false, "Sorry to hear it. Have you started an ACC claim?"},
        {true, "Yeah, the doctor did it yesterday."},
        {false, "Good. What times can you come in?"},
        {true, "Before half seven in the morning or after four."},
        {false, "Thanks Wiremu. We'll call you to find a time that fits."}}},
      {"Luisa Sefo",
       "phone",
       "022 555 0262",
       2h,
       "inbound",
       "callback",
       "Whiplash after a car accident on Blenheim Road three days ago; ACC claim lodged. Wants "
       "a call back this evening.",
       149,
       {},
       {{false, "Kia ora, Rimu Street Physio. How can I help?"},
        {true, "Hi, I was in a car accident and my neck is really stiff."},
        {false, "I'm sorry. Have you seen a doctor since the accident?"},
        {true, "Yes, they lodged an ACC claim."},
        {false, "Thank you. Would you like someone to call you to book?"},
        {true, "Yes, after five please. Luisa Sefo."},
        {false, "We'll call you after 5 pm, Luisa."}}},
      {"Priya Nair",
       "phone",
       "021 555 0215",
       4min,
       "outbound",
       "in_progress",
       "Pilates wait list call in progress: offering a Tuesday class space.",
       62,
       {},
       {{false,
         "Hi Priya, it's Rimu Street Physio. A space has come up in Tuesday clinical "
         "pilates."},
        {true, "Oh great, what time is it?"},
        {false, "Tuesdays at 6 pm, for six weeks."},
        {true, "How much is the block?"},
        {false, "A 6-week block is $210."},
        {true, "Let me check my diary..."}}},
  };
  return calls;
}

// Front desk settings of a business that is fully set up: the facts are approved, no draft is
// waiting and answering is on. The keys must stay the same as in rimu_front_desk(), which shows
// the other state. The assistant's name and greeting here are the ones spoken in
// harbourside_calls().
json harbourside_front_desk() {
  return {
      {"facts_approved", true},
      {"facts",
       {{"about",
         "Harbourside Plumbing & Gas is a family-run plumbing and gasfitting business in "
         "Wellington, working across the city, the Hutt Valley and Porirua since 2009. Our "
         "plumbers are certifying plumbers and gasfitters."},
        {"hours_note",
         "Weekdays 7:30 am to 5 pm. For a gas leak or burst pipe outside those hours, callers "
         "are put through to the on-call plumber."},
        {"offerings",
         json::array({{{"name", "Call-out"},
                       {"description", "A plumber visits and works the first half hour."},
                       {"price", "$95 incl GST"}},
                      {{"name", "Blocked drains"},
                       {"description", "Clearing blocked sinks, toilets and outside drains."},
                       {"price", "From $185 incl GST"}},
                      {{"name", "Hot water cylinders"},
                       {"description",
                        "Repairs and replacements of electric and gas cylinders, and "
                        "heat pump units."},
                       {"price", "Quoted after a visit"}},
                      {{"name", "Gas hob and heater connections"},
                       {"description", "Connecting gas appliances, with a gas certificate."},
                       {"price", "From $165 incl GST"}},
                      {{"name", "Winter hot-water check"},
                       {"description",
                        "A 30-minute check of valves, leaks and corrosion on your cylinder."},
                       {"price", "$89 incl GST"}}})},
        {"faq",
         json::array(
             {{{"q", "Which areas do you cover?"},
               {"a", "Wellington city, the Hutt Valley and Porirua."}},
              {{"q", "Do you work weekends?"},
               {"a",
                "Our plumbers work weekdays. At weekends we attend gas leaks and burst pipes "
                "through the on-call plumber."}},
              {{"q", "How soon can someone come?"},
               {"a",
                "Usually within two working days, and the same day for a burst pipe or gas "
                "smell when a plumber is free."}},
              {{"q", "Do you give quotes?"},
               {"a", "Yes, for bigger jobs such as cylinders and bathrooms, after a visit."}}})}}},
      {"draft", nullptr},
      {"caller",
       {{"assistant_name", "Kiri"},
        {"greeting", "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {"transfer_phone", "04 555 0142"},
        {"answering", true},
        {"voice_id", "aroha"}}},
      {"features",
       {{"call_summaries", true},
        {"after_hours", true},
        {"calendar_bookings", false},
        {"call_recording", false}}}};
}

// Front desk settings of a business still being set up. The approved facts are empty and the
// proposed ones wait in the draft, so the two are never mixed. The empty facts keep their four
// keys, with json::array() for the lists, so that readers find [] and not null. The draft adds
// questions_for_owner for what it couldn't fill: sports massage has a blank price, and the first
// question asks about it.
json rimu_front_desk() {
  return {
      {"facts_approved", false},
      {"facts",
       {{"about", ""}, {"hours_note", ""}, {"offerings", json::array()}, {"faq", json::array()}}},
      {"draft",
       {{"source", "rimustreetphysio.example.nz"},
        {"facts",
         {{"about",
           "Rimu Street Physio is a physiotherapy clinic in Christchurch. We treat sports "
           "injuries, back and neck pain, and help people recover after surgery. ACC "
           "registered."},
          {"hours_note", "Monday to Friday 7 am to 7 pm, Saturday 8 am to 12 pm."},
          {"offerings",
           json::array(
               {{{"name", "Initial assessment"},
                 {"description", "45 minutes with a physiotherapist."},
                 {"price", "$95"}},
                {{"name", "Follow-up treatment"}, {"description", "30 minutes."}, {"price", "$75"}},
                {{"name", "Clinical pilates"},
                 {"description", "Small classes on Tuesday evenings, 6 weeks."},
                 {"price", "$210 for 6 weeks"}},
                {{"name", "Sports massage"}, {"description", ""}, {"price", ""}}})},
          {"faq", json::array({{{"q", "Do I need a referral?"},
                                {"a", "No, you can book without a referral from your GP."}},
                               {{"q", "Do you treat ACC injuries?"},
                                {"a", "Yes, we can start an ACC claim at your first visit."}}})},
          {"questions_for_owner",
           json::array({"The website gives no price for sports massage. What should the "
                        "receptionist say?",
                        "What is the surcharge per ACC visit?",
                        "Is there parking at the clinic for patients?"})}}}}},
      {"caller",
       {{"assistant_name", ""},
        {"greeting", ""},
        {"transfer_phone", ""},
        {"answering", false},
        {"voice_id", ""}}},
      {"features",
       {{"call_summaries", true},
        {"after_hours", false},
        {"calendar_bookings", false},
        {"call_recording", false}}}};
}

}  // namespace

// Seeds the plumbing business. One task is written by hand because add_tasks makes only open ones.
// Its times are ages from `now`, not days: created 163 hours ago, one hour after the lead's call
// at 164 hours, and due 144 hours ago, so it was made 19 hours before it fell due. Its lead is
// looked up by name and must stay in harbourside_leads(). done_by holds a display name as spelled
// in kDemoPeople, not a user id.
void add_harbourside_receptionist(store::Connection& db, TimePoint now) {
  const std::string_view org = kHarbourside;
  // Kept because both add_tasks and the finished task below need the new ids.
  const auto leads = add_leads(db, org, harbourside_leads(), now);
  add_tasks(db, org, harbourside_tasks(), leads, now);
  // A call back already made, so the open list is not everything there ever was.
  areas::quen::insert_task(db, org,
                           {{"id", store::new_id("task")},
                            {"lead_id", leads.at("Sione Taufa")},
                            {"lead_name", "Sione Taufa"},
                            {"title", "Confirm Sione's cylinder inspection"},
                            {"detail", "Booked for Tuesday at 8 am."},
                            {"due", store::iso_utc(now - days(6))},
                            {"status", "done"},
                            {"done_by", "Jordan Lee"},
                            {"created", store::iso_utc(now - days(6) - 19h)}});
  add_calls(db, org, harbourside_calls(), now);
  // Shows three states: a running campaign with one call under way, a stopped one that already has
  // results, and a stopped one three days old with nothing counted yet. After the goal come the
  // running flag, the daily limit, the counts and the age.
  add_campaigns(db, org,
                {{"qc_quote_followups", "Quote follow-ups",
                  "Call customers who had a quote in the last month and haven't replied.", true, 20,
                  counts(12, 3, 1, 2, 0, 4, 2, 3, 6), days(12)},
                 {kWinterChecksCampaign, "Winter hot-water checks",
                  "Offer past customers a hot-water cylinder check before winter.", false, 40,
                  counts(46, 5, 0, 3, 0, 7, 4, 9, 11), days(30)},
                 {kGasChecksCampaign, "Gas safety check reminders",
                  "Remind customers with gas appliances that their two-yearly check is due.", false,
                  25, counts(0, 0, 0, 0, 0, 0, 0, 0, 0), days(3)}},
                now);
  // Saved as one whole record, not as a change to some fields, so the json has to hold each
  // setting.
  areas::quen::save_front_desk(db, org, harbourside_front_desk());
}

// Seeds the clinic in the same order as the plumbing business, leads before tasks, but without a
// finished task. Use the same `now` for the whole of it, since the leads and their calls agree in
// time only when both are counted from one moment.
void add_rimu_physio_receptionist(store::Connection& db, TimePoint now) {
  const std::string_view org = kRimuPhysio;
  // The map must come from this business's own leads. Passing the other business's map would make
  // the first task's lookup throw, as the two lists share no names.
  const auto leads = add_leads(db, org, rimu_leads(), now);
  add_tasks(db, org, rimu_tasks(), leads, now);
  add_calls(db, org, rimu_calls(), now);
  // One running and one stopped campaign, both with results. The ids differ from those of the
  // plumbing business, so a campaign can be told apart by its id alone.
  add_campaigns(db, org,
                {{"qc_pilates_waitlist", "Pilates wait list",
                  "Offer spaces in Tuesday clinical pilates to people on the wait list.", true, 10,
                  counts(18, 4, 2, 1, 0, 6, 3, 2, 5), days(9)},
                 {kReturnToSportCampaign, "Return-to-sport check-ins",
                  "Check in with patients six weeks after a sports injury.", false, 15,
                  counts(22, 2, 0, 1, 0, 5, 3, 4, 7), days(21)}},
                now);
  areas::quen::save_front_desk(db, org, rimu_front_desk());
}

// Saves the product accounts of both businesses. It takes no `now` because these records hold no
// times, and it uses nothing that the two functions above store. The two businesses differ on
// purpose-made points: one has an account in "linked" mode and the other has a product it can't
// use.
void add_demo_product_accounts(store::Connection& db) {
  using areas::products::save_product_account;
  // Copied into std::string because the ids below are joined with +, which does not combine a
  // literal and a string_view before C++26.
  const std::string harbourside(kHarbourside);
  const std::string rimu(kRimuPhysio);
  // The business id inside the account is a short prefix and the organization id, here
  // "qb_org_harbourside". Each product key has its own prefix, so the ids of one organization
  // differ from product to product.
  save_product_account(db, harbourside, "quen",
                       account("direct", "qb_" + harbourside, "Harbourside Plumbing & Gas",
                               "Harbourside Plumbing & Gas"));
  save_product_account(db, rimu, "quen",
                       account("direct", "qb_" + rimu, "Rimu Street Physio", "Rimu Street Physio"));
  // The one account in "linked" mode, and the one whose own name differs from that of the business
  // in it. The other business gets no record for this product at all, which is not the same as the
  // unlinked record below.
  save_product_account(db, harbourside, "tesh",
                       account("linked", "tb_" + harbourside, "Harbourside Plumbing & Gas",
                               "Harbourside Plumbing & Gas (office account)"));
  save_product_account(db, harbourside, "redteam",
                       account("direct", "rb_" + harbourside, "Harbourside Plumbing & Gas",
                               "Harbourside Plumbing & Gas"));
  // Written out instead of built by account(), which always says linked. This record has no mode,
  // name or businesses, so a reader must check linked before using those keys; blocked_reason
  // holds the text that explains why.
  save_product_account(
      db, rimu, "redteam",
      {{"linked", false},
       {"blocked_reason",
        "Security tests are for businesses with their own website and booking forms. Rimu "
        "Street Physio's bookings go through a shared booking service, which can't be tested "
        "from here."}});
}

}  // namespace zavo::demo
