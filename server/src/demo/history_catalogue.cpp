/*
 * Makes up callers, jobs and phone call records by drawing from fixed lists. The only state is the
 * caller's generator, which each draw advances, so the same seed gives the same data only while
 * the draws keep their number and order. pick_caller comes first, since pick_phone_call builds its
 * greeting and summary from that caller; pick_phone_call then picks its own job through pick_job.
 */
#include "demo/history_catalogue.h"

#include <array>

namespace zavo::demo {
namespace {

// Adding or removing an entry changes what an existing seed picks, as the draw's range follows the
// list's length.
constexpr std::array kFirstNames = {"Aroha",  "Ben",   "Chloe",  "Daniel", "Ella",   "Finn",
                                    "Grace",  "Hemi",  "Isla",   "Jack",   "Kiri",   "Liam",
                                    "Mia",    "Nikau", "Olivia", "Priya",  "Quinn",  "Rawiri",
                                    "Sophie", "Tama",  "Uma",    "Vikram", "Wiremu", "Zoe"};
constexpr std::array kLastNames = {"Anderson", "Brown",  "Campbell", "Davies", "Edwards", "Fraser",
                                   "Gray",     "Hohepa", "Ip",       "Jones",  "Kaur",    "Lee",
                                   "Morgan",   "Ngata",  "O'Brien",  "Parata", "Reid",    "Singh",
                                   "Tane",     "Walker", "Wilson",   "Young"};
constexpr std::array kSuburbs = {"Hillcrest",     "Chartwell", "Rototuna",  "Frankton",
                                 "Claudelands",   "Dinsdale",  "Flagstaff", "Te Rapa",
                                 "Hamilton East", "Nawton",    "Melville",  "Cambridge"};

// Each entry gives name, need, minutes and price in cents, so 19500 is 195.00.
constexpr std::array kJobs = {
    HistoryJob{"Switchboard upgrade", "Old fuse board needs replacing", 240, 185000},
    HistoryJob{"Heat pump wiring", "Wiring for a new heat pump", 120, 46000},
    HistoryJob{"LED downlights", "Swap old halogen downlights for LEDs", 180, 98000},
    HistoryJob{"EV charger install", "Charger for a new electric car", 180, 165000},
    HistoryJob{"Power points added", "More power points in the lounge", 90, 32000},
    HistoryJob{"Fault finding", "Power keeps tripping", 60, 19500},
    HistoryJob{"Outdoor lighting", "Garden and deck lights", 150, 72000},
    HistoryJob{"Rangehood and oven", "Connect a new oven and rangehood", 90, 28500},
};

template <typename List>
const auto& one_of(std::mt19937& random, const List& list) {
  // The upper bound is inclusive, hence size() - 1; an empty list would wrap it round to a huge
  // index. The result refers into the list, so the list must outlive it.
  return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
}

bool chance(std::mt19937& random, double probability) {
  return std::bernoulli_distribution(probability)(random);
}

}  // namespace

HistoryCaller pick_caller(std::mt19937& random) {
  HistoryCaller caller;
  caller.first_name = one_of(random, kFirstNames);
  // About one caller in ten keeps an empty name, though first_name stays filled; test name to
  // learn whether they gave one.
  if (!chance(random, 0.1)) {
    caller.name = caller.first_name + " " + one_of(random, kLastNames);
  }
  // Starting at 1000000 keeps the random part at seven digits without padding.
  caller.phone = "+6421" + std::to_string(std::uniform_int_distribution(1000000, 9999999)(random));
  caller.suburb = one_of(random, kSuburbs);
  return caller;
}

const HistoryJob& pick_job(std::mt19937& random) {
  return one_of(random, kJobs);
}

areas::calls::NewCall pick_phone_call(std::mt19937& random, const HistoryCaller& caller,
                                      std::string external_id, store::TimePoint at) {
  const HistoryJob& job = pick_job(random);
  const std::string greeting =
      caller.name.empty() ? std::string("Hi") : "Kia ora " + caller.first_name;
  const std::string about = std::string(job.name) + " in " + caller.suburb;
  areas::calls::NewCall call;
  call.external_id = std::move(external_id);
  call.at = at;
  if (!caller.name.empty()) {
    call.contact_name = caller.name;
  }
  call.need = job.need;
  // The string_view makes this compare text, not pointers. It must match the entry in kJobs, or no
  // call is marked urgent.
  const bool urgent = job.name == std::string_view("Fault finding");
  const bool returning = chance(random, 0.3);
  const bool price = chance(random, 0.4);
  // Most calls leave something to follow up; the rest are answered there and then.
  const int kind = std::uniform_int_distribution(0, 99)(random);
  // The limits are cumulative over 0 to 99: 60 passes 28 and 52 but is below 74, so it gives
  // "interested", which has a 22% share.
  if (kind < 28) {
    call.outcome = "callback";
    call.summary = "Wants a call back about " + about + ".";
  } else if (kind < 52) {
    call.outcome = "lead_captured";
    call.summary = "Left their details for a quote: " + about + ".";
  } else if (kind < 74) {
    call.outcome = "interested";
    call.summary = "Asked about " + about + " and what it costs.";
  } else if (kind < 84) {
    call.outcome = "booked";
    call.summary = "Booked " + about + ".";
  } else if (kind < 94) {
    call.outcome = "info_only";
    call.summary = "Asked about opening hours and call-out fees. Answered on the call.";
  } else {
    call.outcome = "wrong_number";
    call.summary = "Meant to call someone else. No follow-up.";
  }
  // Filled by position, and only after the branches above have set the outcome.
  call.facts = {call.outcome, !caller.name.empty(), urgent, returning, price};
  const bool email = chance(random, 0.3);
  // The inner brackets matter: + binds tighter than ?:, so without them the whole joined text
  // would become the condition.
  call.draft = {email ? "email" : "sms", "Your " + std::string(job.name),
                greeting + ", Kōwhai Electrical here about the " + job.name +
                    (email ? ".\n\nWe can come next week; tell us which day suits and we'll "
                             "confirm.\n\nNgā mihi,\nKōwhai Electrical"
                           : ". We can come this week; reply with a day that suits.")};
  return call;
}

}  // namespace zavo::demo
