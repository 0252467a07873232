/*
 * Supplies made-up calls for the demo businesses and turns them into new call records. The two day
 * lists are handed out whole, by reference to tables built once, while an import takes a random
 * few from separate pools. An import runs from the function that demo_call_source returns, through
 * calls_to_import, which picks the scripts, to to_new_call, which joins each script to a number
 * and a time. Scripts hold pointers to string literals, so copying one is cheap and its text lasts
 * as long as the program. The tables don't change once built; the only lasting state that does is
 * a random generator kept per thread.
 */
#include "demo/call_catalogue.h"

#include <algorithm>

namespace zavo::demo {

// The script is only read, so one script can become many calls, told apart by the `external_id`
// and `at` passed in. Nothing here checks that the id is new; that rests with whoever chooses the
// number.
areas::calls::NewCall to_new_call(const CallScript& script, std::string external_id,
                                  store::TimePoint at) {
  areas::calls::NewCall call;
  call.external_id = std::move(external_id);
  call.at = at;
  call.direction = script.direction;
  // A null pointer must not be turned into a string, so for a nameless caller the field keeps
  // whatever NewCall starts it with.
  if (script.contact_name != nullptr) {
    call.contact_name = script.contact_name;
  }
  call.need = script.need;
  call.outcome = script.outcome;
  call.summary = script.summary;
  // Filled by position, and the last four values are all bools, so swapping two would still
  // compile. Whether a name is known is worked out from the pointer, not stored in the script. The
  // gas smell call gives "transferred", true, true, false, false: name known, urgent, not a
  // returning customer, no price asked.
  call.facts = {script.outcome, script.contact_name != nullptr, script.urgent,
                script.returning_customer, script.asked_about_price};
  // Also by position: channel, subject, content. All three are plain text pointers, so the
  // compiler can't catch a wrong order.
  call.draft = {script.channel, script.draft_subject, script.draft_content};
  return call;
}

// Entries follow the field order of CallScript: name, need, outcome, summary, three flags,
// channel, draft subject, draft content, direction. The flags are urgent, returning customer and
// asked about price, so `false, false, true` on the hot water cylinder call says only that a price
// was asked. The two campaign calls at the end state their direction; the others leave it out and
// take the struct's default, "inbound".
const std::vector<CallScript>& harbourside_day() {
  // Built on the first call and kept until the program ends. If several threads arrive at once,
  // the language makes the others wait for the one building it, so no lock is needed.
  static const std::vector<CallScript> calls = {
      {"Kiri Walker", "Gas smell near the meter", "transferred",
       "Smelled gas by the meter box in Newtown. Put straight through to Mere, who sent a "
       "technician.",
       true, false, false, "sms", "", ""},
      {"Aroha Ngata", "Burst pipe under the kitchen sink", "callback",
       "Water coming from under the kitchen sink in Karori; the mains are off. Wants someone "
       "today and asked for a call back before noon.",
       true, false, false, "sms", "Your burst pipe in Karori",
       "Kia ora Aroha, it's Harbourside Plumbing. Sorry to hear about the pipe under your sink. "
       "We can have a plumber with you this afternoon; reply YES and we'll confirm a time."},
      {"Priya Sharma", "Blocked drain at the back of the house", "booked",
       "Blocked outside drain in Miramar. Booked for Thursday at 9 am.", false, false, false, "sms",
       "", ""},
      {"Daniel Cooper", "New hot water cylinder", "interested",
       "His 20-year-old cylinder in Johnsonville is slow to heat. Asked roughly what a 180 L "
       "replacement costs and whether we do heat pumps.",
       false, false, true, "email", "Quote for your new hot water cylinder",
       "Hi Daniel,\n\nThanks for calling Harbourside Plumbing about your hot water cylinder. A "
       "180 L mains-pressure cylinder, fitted and signed off, is usually between $3,400 and "
       "$4,100 incl GST depending on access. We can also price a heat pump unit.\n\nWould you "
       "like us to visit for an exact quote? We have time on Tuesday or Wednesday.\n\nNgā mihi,"
       "\nHarbourside Plumbing & Gas"},
      {"Sophie Williams", "Do you work in Petone?", "info_only",
       "Asked whether we cover Petone and Lower Hutt. Told her we do, weekdays 7:30 to 5.", false,
       false, false, "sms", "", ""},
      {nullptr, "Dripping bathroom tap", "lead_captured",
       "Caller didn't give a name. Bathroom tap drips all night; left the number and said any "
       "weekday works.",
       false, false, false, "sms", "Your dripping tap",
       "Hi, it's Harbourside Plumbing following up on your call about the dripping bathroom "
       "tap. We can fix it on a weekday visit; reply with a day that suits."},
      {"Te Rangi Moana", "Toilet cistern keeps running", "callback",
       "Cistern in Island Bay runs after every flush. Wants a call back after 3 pm to arrange a "
       "visit.",
       false, true, false, "sms", "Your running toilet cistern",
       "Kia ora Te Rangi, Harbourside Plumbing here. Thanks for calling about the cistern. We "
       "can come on Friday morning; does that suit? Reply and we'll lock it in."},
      {"Grace Thompson", "Looking for a dentist", "wrong_number",
       "Meant to call a dental clinic. No follow-up.", false, false, false, "sms", "", ""},
      {"Liam O'Connor", "Gas hob installation", "lead_captured",
       "Bought a new gas hob for his Brooklyn kitchen and needs it connected and certified. We "
       "did his hot water last year.",
       false, true, false, "email", "Connecting your new gas hob",
       "Hi Liam,\n\nThanks for calling Harbourside again. Connecting and certifying a gas hob "
       "usually takes under two hours. We can do it next week; let us know which day suits and "
       "we'll send a confirmation.\n\nNgā mihi,\nHarbourside Plumbing & Gas"},
      {"Matt Henderson", "Winter hot-water check", "opted_out",
       "Called back from the winter campaign and asked not to be contacted again. Added to the "
       "do-not-call list.",
       false, false, false, "sms", "", "", "outbound"},
      {"Ben Fraser", "Winter hot-water check", "not_interested",
       "Campaign call. Had his cylinder replaced in March; not interested.", false, false, false,
       "sms", "", "", "outbound"},
  };
  // The table itself, not a copy: the reference stays valid after the return.
  return calls;
}

// Laid out like harbourside_day, with every direction left at the default. Mei Chen's `false,
// true, true` reads as not urgent, a returning customer, asked about price. A nameless caller must
// be nullptr here, because to_new_call tests the pointer and would count any string as a name
// given.
const std::vector<CallScript>& rimu_physio_day() {
  static const std::vector<CallScript> calls = {
      {"Olivia Brown", "Sore lower back after gardening", "booked",
       "New patient, lower back pain since the weekend. Booked an initial assessment with "
       "Hannah on Wednesday at 10:15.",
       false, false, false, "sms", "", ""},
      {"James Taylor", "ACC claim for a rugby knee injury", "callback",
       "Hurt his knee at rugby on Saturday and has an ACC claim number. Wants a call back to "
       "check what ACC covers before booking.",
       false, false, true, "sms", "Your knee and ACC",
       "Hi James, it's Rimu Street Physio. With your ACC claim number, your assessment and "
       "treatment are mostly covered, with a small part charge. We can see you tomorrow at "
       "4:30; reply YES to book."},
      {"Mei Chen", "Clinical pilates classes", "interested",
       "Asked about the Tuesday evening clinical pilates class and the price of a 6-week "
       "block.",
       false, true, true, "email", "Clinical pilates at Rimu Street",
       "Hi Mei,\n\nThanks for asking about clinical pilates. The Tuesday 6 pm class has two "
       "spaces left; a 6-week block is $210. Would you like us to hold a space?\n\nKind "
       "regards,\nRimu Street Physio"},
      {"Sarah Mitchell", "Parking near the clinic", "info_only",
       "Asked where to park. Told her about the free parks behind the pharmacy.", false, false,
       false, "sms", "", ""},
      {nullptr, "Neck pain from desk work", "lead_captured",
       "Caller left a number but no name. Neck and shoulder pain from working at a laptop.", false,
       false, false, "sms", "Your neck and shoulder pain",
       "Hi, it's Rimu Street Physio returning your call about neck and shoulder pain. We have "
       "appointments this week; reply with a time that suits."},
  };
  return calls;
}

// Picks without repeats within one import, by shuffling a copy of a pool and keeping its front.
// Separate imports know nothing of each other, so a later one may bring the same script again. A
// `count` of 0 gives an empty list, and one larger than the pool gives the whole pool.
std::vector<CallScript> calls_to_import(std::mt19937& random, std::string_view trade,
                                        std::size_t count) {
  // Five scripts, so a clinic import can't return more than five calls whatever `count` says.
  static const std::vector<CallScript> clinic_pool = {
      {"Aroha Tipene", "Ankle sprain from netball", "booked",
       "Rolled her ankle at netball on Saturday. Booked with Hannah on Thursday at 8:30.", false,
       false, false, "sms", "", ""},
      {"Ryan Scott", "Shoulder pain when lifting", "callback",
       "Sharp pain lifting his arm above his head since moving house. Wants a call back about the "
       "earliest appointment.",
       true, false, false, "sms", "Your shoulder",
       "Hi Ryan, it's Rimu Street Physio. We can see you tomorrow at 7:45 am about your shoulder; "
       "reply YES to book."},
      {"Anna Lewis", "Pregnancy back pain", "interested",
       "Asked whether a physio can help with back pain at 30 weeks pregnant, and the price of a "
       "visit.",
       false, false, true, "email", "Physio for pregnancy back pain",
       "Hi Anna,\n\nYes, we treat back pain in pregnancy often. An initial visit is $85 and takes "
       "45 minutes. Would you like us to book one?\n\nKind regards,\nRimu Street Physio"},
      {"George Wilson", "Do you take ACC?", "info_only",
       "Asked whether we are an ACC provider. Told him we are.", false, false, false, "sms", "",
       ""},
      {nullptr, "Knee pain after running", "lead_captured",
       "No name given. Knee pain on longer runs; left a mobile number.", false, false, false, "sms",
       "Your knee pain",
       "Hi, it's Rimu Street Physio about your knee pain on longer runs. We have appointments "
       "this week; reply with a time that suits."},
  };
  // Six scripts. They sign off as Harbourside Plumbing, yet they serve every trade that isn't the
  // clinic's.
  static const std::vector<CallScript> trade_pool = {
      {"Hemi Parata", "Leaking shower mixer", "callback",
       "Shower mixer in Tawa leaks behind the wall; the ceiling below is stained. Wants a call "
       "back today.",
       true, false, false, "sms", "Your leaking shower mixer",
       "Kia ora Hemi, Harbourside Plumbing here. A leak behind the wall is worth looking at "
       "quickly. We can come tomorrow at 8 am; reply YES to confirm."},
      {"Charlotte King", "Outdoor tap replacement", "lead_captured",
       "Outdoor tap in Khandallah cracked over winter. Left her details for a quote.", false, false,
       true, "email", "Replacing your outdoor tap",
       "Hi Charlotte,\n\nThanks for calling about the cracked outdoor tap. Replacing it is "
       "usually a short visit. Would Monday or Tuesday suit?\n\nNgā mihi,\nHarbourside Plumbing "
       "& Gas"},
      {"Rawiri Hohepa", "Dishwasher connection", "booked",
       "New dishwasher in Ngaio. Booked for Friday at 1 pm.", false, false, false, "sms", "", ""},
      {"Emma Clarke", "Low water pressure upstairs", "interested",
       "Pressure drops upstairs when the washing machine runs. Interested in a pressure check.",
       false, false, false, "email", "Low water pressure upstairs",
       "Hi Emma,\n\nThanks for calling about the low pressure upstairs. A pressure check takes "
       "about an hour and tells us whether a pump or a valve is the answer. Shall we book "
       "one?\n\nNgā mihi,\nHarbourside Plumbing & Gas"},
      {"Tom Ngata", "Do you install heat pumps?", "info_only",
       "Asked whether we install heat pumps. Told him we do hot-water heat pumps only.", false,
       false, false, "sms", "", ""},
      {nullptr, "Blocked kitchen sink", "lead_captured",
       "No name given. Kitchen sink blocked since last night; left a mobile number.", true, false,
       false, "sms", "Your blocked kitchen sink",
       "Hi, it's Harbourside Plumbing about your blocked kitchen sink. We can come this "
       "afternoon; reply with a time that suits."},
  };
  // The match is exact, capitals included: "physiotherapist" would get the trade pool, as would an
  // empty trade.
  const auto& pool = trade == "Physiotherapist" ? clinic_pool : trade_pool;
  // Shuffling reorders in place, so it needs its own copy; the pools are const and shared by all
  // threads.
  std::vector<CallScript> chosen(pool.begin(), pool.end());
  std::shuffle(chosen.begin(), chosen.end(), random);
  // The minimum means this can only shorten the list. Growing it would add scripts whose text
  // pointers are null. With six in the pool, a count of 3 keeps three and a count of 10 keeps six.
  chosen.resize(std::min(count, chosen.size()));
  return chosen;
}

// The returned function captures nothing, so it can be copied and called at any time. Each call
// makes a fresh batch from its arguments and the thread's generator.
areas::calls::CallSource demo_call_source() {
  return [](std::string_view trade, int first_number, store::TimePoint now) {
    // A generator can't be used by two threads at once without a lock, so each thread has its own,
    // seeded the first time that thread imports.
    thread_local std::mt19937 random{std::random_device{}()};
    // Both ends are included: 2 or 3. Either is below the size of both pools, so the batch has
    // exactly this many calls.
    const int count = std::uniform_int_distribution(2, 3)(random);
    areas::calls::ImportedCalls imported;
    // An invented tally of 0 or 1, reported beside the calls; no practice call is made or dropped
    // to match it.
    imported.skipped_practice = std::uniform_int_distribution(0, 1)(random);
    const auto scripts = calls_to_import(random, trade, static_cast<std::size_t>(count));
    // Ids run upwards from `first_number`: 41 with three scripts gives "41", "42" and "43".
    // Passing the same first number twice would repeat ids.
    int number = first_number;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      // Counts back from now in steps of six minutes, oldest first. Three scripts fall 18, 12 and
      // 6 minutes ago, so times and ids rise together and no call is in the future.
      const auto at = now - std::chrono::minutes(6 * static_cast<int>(scripts.size() - i));
      imported.calls.push_back(to_new_call(scripts[i], std::to_string(number++), at));
    }
    return imported;
  };
}

}  // namespace zavo::demo
