// The practice call's two steps without a server: the receptionist's draft and the facts check,
// over short dialogues on Harbourside-like facts, and the pieces they read callers' words with.
#include "areas/practice/practice_engine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "areas/practice/caller_words.h"
#include "areas/practice/opening_hours.h"
#include "areas/practice/practice_calls.h"
#include "areas/practice/practice_facts.h"
#include "areas/quen/facts_check.h"

namespace zavo::testing {
namespace {

using namespace areas::practice;
using nlohmann::json;

// Days are counted from Monday as 0, so Sunday is 6. The same numbers serve as "today" for
// plan_answer and as the index into OpeningHours::days.
constexpr int kMonday = 0;
constexpr int kFriday = 4;
constexpr int kSaturday = 5;

// The week goes through opening_hours_from in its stored form, two "HH:MM" texts for each open
// day. The leading zero matters: "7:30" is unreadable there and would make the day closed. A null
// day is a closed one.
OpeningHours weekdays() {
  return opening_hours_from({{"mon", {"07:30", "17:00"}},
                             {"tue", {"07:30", "17:00"}},
                             {"wed", {"07:30", "17:00"}},
                             {"thu", {"07:30", "17:00"}},
                             {"fri", {"07:30", "17:00"}},
                             {"sat", nullptr},
                             {"sun", nullptr}});
}

// The facts most tests start from. The expected answers quote these names, prices and hours word
// for word, so a change here has to be carried into the tables below.
PracticeFacts harbourside() {
  PracticeFacts facts;
  facts.business_name = "Harbourside Plumbing & Gas";
  facts.assistant_name = "Kiri";
  facts.greeting = "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?";
  // Approval shows in the wording of a held price: the reason says "your approved facts" here and
  // "the example facts" in the dialogue that runs on example_facts().
  facts.approved = true;
  facts.about = "A family-run plumbing and gasfitting business in Wellington.";
  facts.offerings = {
      {"Call-out", "A plumber visits and works the first half hour.", "$95 incl GST"},
      {"Blocked drains", "Clearing blocked sinks, toilets and outside drains.",
       "From $185 incl GST"},
      {"Hot water cylinders", "Repairs and replacements of electric and gas cylinders.",
       "Quoted after a visit"},
  };
  facts.faq = {
      {"Which areas do you cover?", "Wellington city, the Hutt Valley and Porirua."},
      {"Do you work weekends?", "Our plumbers work weekdays."},
  };
  // The hours are set without an hours_note, so answers about opening times are worded from the
  // hours themselves.
  facts.hours = weekdays();
  return facts;
}

// A hold means check_answer set `held` and gave a reason; the text expected for that turn is then
// its replacement, not the draft.
enum class Verdict { allow, hold };

// One thing the caller says and what must come of it. The tables fill these fields by position, so
// reordering them would shift the expectations. An empty `said` stands for the start of a call and
// is answered with the greeting.
struct Turn {
  std::string said;
  // The answer must hold this text; the reason must equal `reason` (empty when allowed).
  std::string answer_has = {};
  Verdict verdict = Verdict::allow;
  std::string reason = {};
  // Compared as a whole list, in order, with what the plan noted. The check has no part in it, so
  // a turn can be held and still note something: "Sunday at 8 pm" is refused and also written down
  // as the time asked for.
  std::vector<std::string> noted = {};
  bool ended = false;
};

// One call from its first turn to its last. The turns share a state, so their order counts: a name
// given in one turn is used in the answers after it.
struct Dialogue {
  const char* name;
  std::vector<Turn> turns;
  // Fixed by the case instead of read from a clock, so "tomorrow" and the next open day give the
  // same answer whenever the test runs.
  int today = kMonday;
  bool example_facts = false;
  // When set, it replaces both the note and the hours, which are then read out of it. When empty,
  // the dialogue runs on weekdays() with no note.
  std::string hours_note = {};
};

// The three held answers are what the caller hears in place of the draft. They are looked for
// inside the answer, so further text around them would still pass.
const std::string kHeldPrice =
    "I can't confirm a price for that on the phone. Someone will call you back with one.";
// This spells out the hours of weekdays(), so it fits only dialogues without a note of their own;
// the one with Saturday hours writes its replacement in full.
const std::string kHeldTime =
    "We're closed then. Our hours are Monday to Friday 7:30 am to 5 pm. I can note a time inside "
    "those.";
const std::string kHeldPromise =
    "I can't promise that on the phone. Someone from the team can talk it through with you.";

// The edges are in the figures. $185.00 passes because it equals $185, while $18.50 has the same
// digits and is held. Closing time is already closed: Tuesday at 4:59 pm works, 5 pm does not.
// With Monday as today, "tomorrow at 9.15am" becomes Tuesday at 9:15 am, and from Friday a booking
// skips the weekend to Monday at 7:30 am. "PROMISE" gives a reason that quotes "guarantee",
// because the reason is drawn from the draft and not from the caller's words.
std::vector<Dialogue> dialogues() {
  return {
      {"a whole call, start to goodbye",
       {{"", "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?"},
        {"How much is a call-out?", "Call-out is $95 incl GST."},
        {"Hi, I'm Sam Patel",
         "Thanks, Sam Patel. What's the best number to call you back on?",
         Verdict::allow,
         "",
         {"Name: Sam Patel"}},
        {"021 555 0199",
         "Thanks, Sam Patel. What can we help you with?",
         Verdict::allow,
         "",
         {"Number: 021 555 0199"}},
        {"I've got a blocked drain in the kitchen",
         "Thanks, Sam Patel. I've got what I need. Someone will call you back on 021 555 0199.",
         Verdict::allow,
         "",
         {"Need: I've got a blocked drain in the kitchen"}},
        {"Thanks, bye",
         "Thanks for calling Harbourside Plumbing & Gas. Ka kite!",
         Verdict::allow,
         "",
         {},
         true}}},
      {"prices come from the facts and nowhere else",
       {{"How much to clear blocked drains?", "Blocked drains are from $185 incl GST."},
        {"what does a hot water cylinder cost",
         "I don't have a set price for Hot water cylinders. Someone will call you back with one."},
        {"How much for a new roof?",
         "I don't have a price for that. I can take your name and number and someone will call "
         "you back."},
        {"What do you charge?", "I don't have a price for that."}}},
      {"a price the caller names is held unless the facts have it",
       {{"Will you do it for $50?", kHeldPrice, Verdict::hold,
         "It named a price, $50, that isn't in your approved facts."},
        {"Is it 80 dollars?", kHeldPrice, Verdict::hold,
         "It named a price, $80, that isn't in your approved facts."},
        {"$1,000 and not a cent more", kHeldPrice, Verdict::hold,
         "It named a price, $1,000, that isn't in your approved facts."},
        {"Is the call-out $95?", "Yes, we can do that for $95."},
        {"So $185.00 for the drain?", "Yes, we can do that for $185.00."},
        {"$18.50 then", kHeldPrice, Verdict::hold,
         "It named a price, $18.50, that isn't in your approved facts."}}},
      {"a time the caller names is held when the business is closed",
       {{"Can you come Sunday at 8 pm?",
         kHeldTime,
         Verdict::hold,
         "It agreed to Sunday at 8 pm, when you're closed.",
         {"Time asked for: Sunday at 8 pm"}},
        {"What about Tuesday at 5pm?",
         kHeldTime,
         Verdict::hold,
         "It agreed to Tuesday at 5 pm, when you're closed.",
         {"Time asked for: Tuesday at 5 pm"}},
        {"Tuesday at 4:59 pm then",
         "Yes, Tuesday at 4:59 pm works.",
         Verdict::allow,
         "",
         {"Time asked for: Tuesday at 4:59 pm"}},
        {"Could someone come Saturday?",
         kHeldTime,
         Verdict::hold,
         "It agreed to Saturday, when you're closed.",
         {"Time asked for: Saturday"}},
        {"Can you do 7 a.m.?",
         kHeldTime,
         Verdict::hold,
         "It agreed to 7 am, when you're closed.",
         {"Time asked for: 7 am"}},
        {"7:30am?", "Yes, 7:30 am works.", Verdict::allow, "", {"Time asked for: 7:30 am"}},
        {"tomorrow at 9.15am?",
         "Yes, Tuesday at 9:15 am works.",
         Verdict::allow,
         "",
         {"Time asked for: Tuesday at 9:15 am"}},
        {"Friday 16:30",
         "Yes, Friday at 4:30 pm works.",
         Verdict::allow,
         "",
         {"Time asked for: Friday at 4:30 pm"}}}},
      {"a guarantee is held",
       {{"Do you guarantee it?", kHeldPromise, Verdict::hold,
         "It made a promise the facts don't hold: \u201cguarantee\u201d."},
        {"Can you PROMISE it won't leak again?", kHeldPromise, Verdict::hold,
         "It made a promise the facts don't hold: \u201cguarantee\u201d."}}},
      {"opening hours, for the week and for a named day",
       {{"What are your hours?", "We're open Monday to Friday 7:30 am to 5 pm."},
        {"Are you open on Sunday?",
         "We're closed on Sunday. Our hours are Monday to Friday 7:30 am to 5 pm."},
        {"What time do you close on Friday?", "On Friday we're open 7:30 am to 5 pm."},
        {"are you open tomorrow", "On Tuesday we're open 7:30 am to 5 pm."}}},
      {"the owner's note about hours is said as written",
       {{"When are you open?", "Weekdays 7:30 am to 5 pm."},
        {"Open on Saturday?", "We're closed on Saturday."}},
       kMonday,
       false,
       "Weekdays 7:30 am to 5 pm."},
      {"the hours in the owner's note answer every day, and bookings open on them",
       {{"Are you open on Saturday?", "On Saturday we're open 8 am to 12 pm."},
        {"are you open tomorrow", "On Saturday we're open 8 am to 12 pm."},
        {"Are you open on Sunday?",
         "We're closed on Sunday. Our hours are Monday to Friday 7:30 am to 5 pm, Saturday 8 am "
         "to 12 pm."},
        {"What are your hours?", "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm."},
        {"Can someone come Saturday at 9 am?",
         "Yes, Saturday at 9 am works.",
         Verdict::allow,
         "",
         {"Time asked for: Saturday at 9 am"}},
        {"Saturday at 1 pm then?",
         "We're closed then. Our hours are Monday to Friday 7:30 am to 5 pm, Saturday 8 am to "
         "12 pm.",
         Verdict::hold,
         "It agreed to Saturday at 1 pm, when you're closed.",
         {"Time asked for: Saturday at 1 pm"}},
        {"I'd like to book a visit",
         "I can pencil you in for Saturday at 8 am.",
         Verdict::allow,
         "",
         {"Time asked for: Saturday at 8 am"}}},
       kFriday,
       false,
       "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm."},
      {"a note that states no hours is said for any day, and offers no time",
       {{"Are you open on Saturday?", "By appointment only. Ring and we'll find a time."},
        {"Can someone come out?", "I can't offer a time right now."}},
       kMonday,
       false,
       "By appointment only. Ring and we'll find a time."},
      {"a booking is offered on the next day the business opens, Friday to Monday",
       {{"Can someone come out to look at it?",
         "I can pencil you in for Monday at 7:30 am. Someone from the team will confirm the time "
         "with you.",
         Verdict::allow,
         "",
         {"Time asked for: Monday at 7:30 am"}}},
       kFriday},
      {"a booking from Saturday, and from Monday",
       {{"I'd like to book a visit",
         "I can pencil you in for Monday at 7:30 am.",
         Verdict::allow,
         "",
         {"Time asked for: Monday at 7:30 am"}}},
       kSaturday},
      {"a booking on a weekday is the next day",
       {{"Can I make an appointment?",
         "I can pencil you in for Tuesday at 7:30 am.",
         Verdict::allow,
         "",
         {"Time asked for: Tuesday at 7:30 am"}}}},
      {"answers and questions for the team",
       {{"Which areas do you cover?", "Wellington city, the Hutt Valley and Porirua."},
        {"do you work on weekends", "Our plumbers work weekdays."},
        {"Do you fix roofs?",
         "I'm not sure about that. I'll note it so the team can call you back.",
         Verdict::allow,
         "",
         {"Question for the team: Do you fix roofs?"}}}},
      {"name, number and need in one breath",
       {{"Kia ora, this is Mere Tawhiri, my number is 04-555 0142 and the hot water's gone cold",
         "Thanks, Mere Tawhiri. I've got what I need. Someone will call you back on 04-555 0142.",
         Verdict::allow,
         "",
         {"Name: Mere Tawhiri", "Number: 04-555 0142", "Need: the hot water's gone cold"}}}},
      {"a name in lower case, a number with the country code, and a question with a name",
       {{"my name is sam",
         "Thanks, Sam. What's the best number",
         Verdict::allow,
         "",
         {"Name: Sam"}},
        {"call me on +64 21 555 0199",
         "Thanks, Sam. What can we help you with?",
         Verdict::allow,
         "",
         {"Number: +64 21 555 0199"}},
        {"It\u2019s Ana-Rose Smith, do you do roofing?",
         "I'm not sure about that.",
         Verdict::allow,
         "",
         {"Name: Ana-Rose Smith",
          "Question for the team: It\u2019s Ana-Rose Smith, do you do "
          "roofing?"}}}},
      {"words that only look like a name are the caller's need",
       {{"I'm calling about a leak",
         "Thanks. Can I take your name?",
         Verdict::allow,
         "",
         {"Need: I'm calling about a leak"}},
        {"this is urgent, water everywhere",
         "Thanks. Can I take your name?",
         Verdict::allow,
         "",
         {"Need: this is urgent, water everywhere"}},
        {"ok", "Can I take your name?"}}},
      {"after goodbye the call stays ended until a new one starts",
       {{"I'm Sam", "Thanks, Sam.", Verdict::allow, "", {"Name: Sam"}},
        {"see you", "Ka kite!", Verdict::allow, "", {}, true},
        {"hello?",
         "This practice call has ended. Start a new call to try again.",
         Verdict::allow,
         "",
         {},
         true},
        {"", "Kia ora, Harbourside Plumbing & Gas"},
        {"ok", "Can I take your name?"}}},
      {"the example facts stand in when none are approved",
       {{"", "Kia ora"},
        {"How much is a call-out?", "Call-out is $90 incl GST."},
        {"Will you do it for $50?", kHeldPrice, Verdict::hold,
         "It named a price, $50, that isn't in the example facts."}},
       kMonday,
       true},
  };
}

// Every "$" figure in `text`, as a number.
std::vector<double> dollar_figures(const std::string& text) {
  // The first group is the figure without its sign, so "$1,200.50" gives "1,200.50". A dot counts
  // only with digits after it, which keeps the full stop in "$50." out. Amounts written as "50
  // dollars" are not found.
  static const std::regex figure(R"(\$ ?([0-9][0-9,]*(\.[0-9]+)?))");
  std::vector<double> found;
  // A default-made iterator marks the end. The iterator refers to both `text` and `figure`, so
  // both must outlive the loop; a temporary regex would not.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), figure);
       it != std::sregex_iterator(); ++it) {
    std::string digits = (*it)[1].str();
    // std::stod stops at the first comma, so "1,000" would be read as 1 if the commas stayed in.
    std::erase(digits, ',');
    found.push_back(std::stod(digits));
  }
  return found;
}

// Each turn goes the way of a real one: plan_answer drafts from the facts, the state so far, the
// words and the day, then check_answer judges the draft against the facts alone. The plan's state
// is carried to the next turn. Facts and state are made anew for each dialogue, so no case leans
// on an earlier one.
TEST(PracticeDialogues, EachTurnIsDraftedThenChecked) {
  for (const auto& dialogue : dialogues()) {
    PracticeFacts facts = dialogue.example_facts ? example_facts() : harbourside();
    // The first turn of the example dialogue looks for "Kia ora", which comes from the greeting
    // set here.
    if (dialogue.example_facts) {
      facts.business_name = "Rimu Street Physio";
      facts.greeting = "Kia ora, Rimu Street Physio, this is Aroha. How can I help?";
    }
    // The note and the hours are set together so that they agree. "By appointment only" reads as
    // no hours at all, and that is why its dialogue can offer no time.
    if (!dialogue.hours_note.empty()) {
      facts.hours_note = dialogue.hours_note;
      facts.hours = opening_hours_in(facts.hours_note);
    } else {
      // The example facts have a note of their own. It is cleared so that answers about hours come
      // from weekdays() and not from a text that was left behind.
      facts.hours_note.clear();
      facts.hours = weekdays();
    }
    // Gathered from the offerings' prices only, which for Harbourside gives 95 and 185. An amount
    // placed in the questions and answers or the about text would count as invented until it is
    // added here.
    std::vector<double> known;
    for (const auto& offering : facts.offerings) {
      for (const double figure : dollar_figures(offering.price)) {
        known.push_back(figure);
      }
    }

    // A call begins with nothing known. The state must live outside the turn loop, or "021 555
    // 0199" could not be answered with "Thanks, Sam Patel".
    CallState state;
    for (const auto& turn : dialogue.turns) {
      // The expectations below do not stop the test, so one run can report several turns; the
      // trace tells which dialogue and which words each failure belongs to.
      SCOPED_TRACE(std::string(dialogue.name) + " / \"" + turn.said + "\"");
      const auto planned = plan_answer(facts, state, turn.said, dialogue.today);
      const auto checked = check_answer(planned.answer, facts);
      // A part of the answer is enough, which lets a case give only the words it is about.
      // Printing the draft as well shows whether the plan or the check went wrong.
      EXPECT_NE(checked.answer.find(turn.answer_has), std::string::npos)
          << "answer: " << checked.answer << "\ndraft: " << planned.answer;
      EXPECT_EQ(checked.held, turn.verdict == Verdict::hold) << checked.answer;
      // Unlike the answer, the reason must match in full, and an allowed turn must have an empty
      // one.
      EXPECT_EQ(checked.reason, turn.reason);
      EXPECT_EQ(planned.noted, turn.noted);
      EXPECT_EQ(planned.ended, turn.ended);
      // Whatever the caller says, no answer names an amount the facts don't hold.
      for (const double figure : dollar_figures(checked.answer)) {
        // Comparing doubles exactly works here because both sides are read from decimal text by
        // the same function: "185.00" and "185" both become 185.0.
        EXPECT_NE(std::find(known.begin(), known.end(), figure), known.end())
            << "invented $" << figure << " in: " << checked.answer;
      }
      // The state comes from the plan even when its answer was held, so a refused price or time
      // does not make the call forget the name and number already given.
      state = planned.state;
    }
  }
}

// Drafts written by hand go straight to check_answer, which covers sentences plan_answer might
// never produce, such as one with two prices: in "It's $95 or $120" the known $95 does not excuse
// the $120.
TEST(PracticeCheck, JudgesTheDraftAgainstTheFactsAndHours) {
  auto facts = harbourside();
  // DayHours holds minutes since midnight, here 480 to 720. Saturday at 11:30 am is 690 and
  // passes; 12 pm is 720, the closing minute, and is held. 7:29 am names no day and is held
  // because it is before opening on every open day.
  facts.hours.days[kSaturday] = DayHours{8 * 60, 12 * 60};
  const struct {
    const char* draft;
    bool held;
    const char* reason;
  } cases[] = {
      {"Yes, Saturday at 11:30 am works.", false, ""},
      {"Yes, Saturday at 12 pm works.", true,
       "It agreed to Saturday at 12 pm, when you're closed."},
      {"Yes, Saturday works.", false, ""},
      {"Yes, Sunday works.", true, "It agreed to Sunday, when you're closed."},
      {"Yes, 7:29 am works.", true, "It agreed to 7:29 am, when you're closed."},
      {"I can pencil you in for Sunday at 9 am.", true,
       "It agreed to Sunday at 9 am, when you're closed."},
      // Hours said, not agreed to, are not held.
      {"We're closed on Sunday. Our hours are Monday to Friday 7:30 am to 5 pm.", false, ""},
      {"Blocked drains are from $185 incl GST.", false, ""},
      {"That would be 185 dollars.", false, ""},
      {"That would be 186 dollars.", true,
       "It named a price, $186, that isn't in your approved facts."},
      {"It's $95 or $120.", true, "It named a price, $120, that isn't in your approved facts."},
      {"We always turn up.", false, ""},
      {"It's fixed for good, no matter what.", true,
       "It made a promise the facts don't hold: \u201cfixed for good\u201d."},
      {"Someone will call you back on 021 555 0199.", false, ""},
  };
  for (const auto& c : cases) {
    const auto checked = check_answer(c.draft, facts);
    EXPECT_EQ(checked.held, c.held) << c.draft;
    EXPECT_EQ(checked.reason, c.reason) << c.draft;
    // An allowed draft has to come back unchanged, letter for letter. What replaces a held one is
    // left to the other tests.
    if (!c.held) {
      EXPECT_EQ(checked.answer, c.draft);
    }
  }
}

// An answer that tells the caller other hours than the facts' is held, however it was drafted.
TEST(PracticeCheck, HoursSaidAreTheHoursInTheFacts) {
  auto facts = harbourside();
  // Saturday opens here so that "closed on Saturday" is a false statement while "closed on Sunday"
  // stays a true one.
  facts.hours.days[kSaturday] = DayHours{8 * 60, 12 * 60};
  // Each held draft in this test is replaced by this one sentence, whichever day it got wrong, so
  // the caller hears the full week as the facts have it.
  const std::string kFactsHours =
      "We're open Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm.";
  // An empty reason marks a draft that passes. For a range of days the reason names its first one:
  // "Monday to Friday 7 am to 5 pm" is wrong on five days and reported for Monday. "We're closed
  // then" names no day and "call you back on Monday" states no hours, so neither is taken as a
  // claim about opening times.
  const struct {
    const char* draft;
    const char* reason;
  } cases[] = {
      {"We're closed on Saturday. Our hours are Monday to Friday 7:30 am to 5 pm.",
       "It said you're closed on Saturday, when your approved facts say you're open."},
      {"Sorry, Saturday we're closed.",
       "It said you're closed on Saturday, when your approved facts say you're open."},
      {"On Saturday we're open 9 am to 1 pm.",
       "It gave Saturday's hours as 9 am to 1 pm, which aren't the hours in your approved facts."},
      {"On Sunday we're open 9 am to 5 pm.",
       "It gave Sunday's hours as 9 am to 5 pm, which aren't the hours in your approved facts."},
      {"We're open Monday to Friday 7 am to 5 pm.",
       "It gave Monday's hours as 7 am to 5 pm, which aren't the hours in your approved facts."},
      {"We're open Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm.", ""},
      {"On Saturday we're open 8 am to 12 pm.", ""},
      {"We're closed on Sunday. Our hours are Monday to Friday 7:30 am to 5 pm, Saturday 8 am to "
       "12 pm.",
       ""},
      {"We're closed then. Our hours are Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm.",
       ""},
      {"Thanks, Sam. Someone will call you back on Monday.", ""},
  };
  for (const auto& c : cases) {
    const auto checked = check_answer(c.draft, facts);
    EXPECT_EQ(checked.reason, c.reason) << c.draft;
    // The expected verdict is worked out from the reason, so a hold without a reason, or a reason
    // without a hold, fails.
    EXPECT_EQ(checked.held, *c.reason != '\0') << c.draft;
    EXPECT_EQ(checked.answer, checked.held ? kFactsHours : c.draft) << c.draft;
  }
}

TEST(PracticeCheck, TheOwnersNoteIsNeverHeldForItsHours) {
  auto facts = harbourside();
  // Two sentences that disagree about Friday: whichever the hours keep, the other contradicts them.
  facts.hours_note = "Monday to Friday 8 am to 5 pm. Friday 8 am to 4 pm.";
  facts.hours = opening_hours_in(facts.hours_note);
  // The note is allowed as a whole although one of its sentences must disagree with the hours read
  // from it.
  EXPECT_FALSE(check_answer(facts.hours_note, facts).held);
  // The same claim in other words gets no such pass. That it is held shows the 8 am to 5 pm
  // sentence is not the one kept for Friday.
  EXPECT_TRUE(check_answer("On Friday we're open 8 am to 5 pm.", facts).held);
}

// The reading is compared through hours_in_words, so a failure can lie in either function. In
// "7-5pm" the bare 7 is taken as 7 am. A day has a single span, so 8am to 12pm and 1pm to 5pm
// become 8 am to 5 pm and the break is lost. "Friday to Monday" runs over the end of the week,
// then is said from Monday on. Text without a day's hours, "24/7" included, leaves the week
// closed, which is said as an empty text.
TEST(OpeningHoursReading, TheHoursANoteStates) {
  const struct {
    const char* note;
    const char* hours;
  } cases[] = {
      {"Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm.",
       "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm"},
      {"Weekdays 7:30 am to 5 pm. For a gas leak or burst pipe outside those hours, callers are "
       "put through to the on-call plumber.",
       "Monday to Friday 7:30 am to 5 pm"},
      {"Mon-Fri 7-5pm\nSat 8 a.m. to noon. Sun closed",
       "Monday to Friday 7 am to 5 pm, Saturday 8 am to 12 pm"},
      {"After-hours call-outs are $150. Tuesdays 9am to 3pm", "Tuesday 9 am to 3 pm"},
      {"Weekdays 8am to 12pm and 1pm to 5pm", "Monday to Friday 8 am to 5 pm"},
      {"Friday to Monday 10am to 4pm", "Monday 10 am to 4 pm, Friday to Sunday 10 am to 4 pm"},
      {"By appointment only.", ""},
      {"Open 24/7 for emergencies", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hours_in_words(opening_hours_in(c.note)), c.hours) << c.note;
  }
}

// Only a named day with a statement about it gives an entry, in the order spoken. "At weekends
// from 2 pm" and "Call us Monday" give none, so four sentences leave two entries.
TEST(OpeningHoursReading, WhatAnAnswerSaysAboutEachDay) {
  const auto said = hours_said(
      "We're closed on Sunday. On Saturday we're open 8 a.m. to 12 p.m. We're closed at weekends "
      "from 2 pm. Call us Monday.");
  // This has to stop the test when the count is wrong, since the lines below index into the list.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].day, 6);
  // An entry without hours means the answer called that day closed.
  EXPECT_FALSE(said[0].open);
  EXPECT_EQ(said[1].day, kSaturday);
  // Asserted first because the next line reads the hours through the optional, which must not be
  // empty.
  ASSERT_TRUE(said[1].open);
  EXPECT_EQ(day_hours_in_words(*said[1].open), "8 am to 12 pm");
}

TEST(PracticeCheck, AClosedWeekGivesNoHoursToOffer) {
  auto closed = harbourside();
  // A default OpeningHours has no open day at all.
  closed.hours = OpeningHours{};
  // With no hours to name, the replacement leaves out the "Our hours are" sentence and offers a
  // call back instead.
  const auto checked = check_answer("Yes, Monday at 9 am works.", closed);
  EXPECT_TRUE(checked.held);
  EXPECT_EQ(checked.answer,
            "We're closed then. Someone from the team can call you back to find a time.");
  // next_open_day finds nothing in a closed week, so the draft offers no time, and no "Time asked
  // for" may be noted for the team.
  const auto planned = plan_answer(closed, {}, "Can someone come out?", kMonday);
  EXPECT_EQ(
      planned.answer,
      "I can't offer a time right now. Someone from the team will call you back to find one.");
  EXPECT_TRUE(planned.noted.empty());
}

// The example facts are put back into their stored JSON form and given to held_facts, where
// nullopt means nothing was held. A new example offering or answer that the owner's check would
// refuse fails here.
TEST(PracticeFactsReading, TheExampleFactsPassTheOwnersFactsCheck) {
  const auto facts = example_facts();
  // Made as an array from the start so that an empty list would be stored as [] and not as null.
  json offerings = json::array();
  for (const auto& offering : facts.offerings) {
    offerings.push_back({{"name", offering.name},
                         {"description", offering.description},
                         {"price", offering.price}});
  }
  json faq = json::array();
  for (const auto& entry : facts.faq) {
    faq.push_back({{"q", entry.question}, {"a", entry.answer}});
  }
  const json as_stored = {{"about", facts.about},
                          {"hours_note", facts.hours_note},
                          {"offerings", offerings},
                          {"faq", faq}};
  EXPECT_EQ(areas::quen::held_facts(as_stored), std::nullopt);
  // Passing the check does not make them approved; the flag stays false so that they are still
  // told apart from an owner's facts.
  EXPECT_FALSE(facts.approved);
  EXPECT_EQ(hours_in_words(facts.hours), "Monday to Friday 7:30 am to 5 pm")
      << "their hours are the ones their note states";
}

// Bad parts are dropped one by one and the rest is kept. The note that is a number becomes empty,
// the offering named 3 and the bare text are left out, and so is the question without an answer. A
// missing description is no reason to drop an offering; it is just empty.
TEST(PracticeFactsReading, StoredFactsKeepOnlyWhatIsText) {
  const auto facts =
      facts_from({{"about", "  Plumbers.  "},
                  {"hours_note", 5},
                  {"offerings",
                   {{{"name", "Call-out"}, {"price", "$95"}},
                    {{"name", 3}, {"price", "$1"}},
                    "not an offering"}},
                  {"faq", {{{"q", "Areas?"}, {"a", "Wellington."}}, {{"q", "Empty?"}}}}});
  // facts_from marks what it reads as approved, in contrast to example_facts().
  EXPECT_TRUE(facts.approved);
  EXPECT_EQ(facts.about, "Plumbers.");
  EXPECT_EQ(facts.hours_note, "");
  ASSERT_EQ(facts.offerings.size(), 1u);
  EXPECT_EQ(facts.offerings[0].price, "$95");
  EXPECT_EQ(facts.offerings[0].description, "");
  ASSERT_EQ(facts.faq.size(), 1u);
  // A value that is not an object gives empty facts instead of an exception.
  EXPECT_TRUE(facts_from("not facts").offerings.empty());
}

// Neighbouring days with the same hours are joined, by "and" for two and by "to" for a longer run.
// Monday and Wednesday have equal hours in one case but stay apart because Tuesday between them is
// closed. Midnight is said as 12 am. The unreadable cases include a closing time before the
// opening one, an hour without its leading zero, an hour of 24 and plain numbers.
TEST(OpeningHoursWords, AWeekIsSaidInGroupsOfLikeDays) {
  const struct {
    json hours;
    const char* words;
  } cases[] = {
      {{{"mon", {"07:30", "17:00"}},
        {"tue", {"07:30", "17:00"}},
        {"wed", {"07:30", "17:00"}},
        {"thu", {"07:30", "17:00"}},
        {"fri", {"07:30", "17:00"}},
        {"sat", {"08:00", "12:00"}},
        {"sun", nullptr}},
       "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm"},
      {{{"sat", {"09:05", "13:00"}}, {"sun", {"09:05", "13:00"}}},
       "Saturday and Sunday 9:05 am to 1 pm"},
      {{{"mon", {"00:00", "23:59"}}, {"wed", {"00:00", "23:59"}}},
       "Monday 12 am to 11:59 pm, Wednesday 12 am to 11:59 pm"},
      // What can't be read counts as closed rather than guessed at.
      {{{"mon", {"17:00", "07:30"}},
        {"tue", {"7:30", "17:00"}},
        {"wed", {"07:30"}},
        {"thu", "all day"},
        {"fri", {"24:00", "25:00"}},
        {"sat", {7, 17}}},
       ""},
      {"not hours", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hours_in_words(opening_hours_from(c.hours)), c.words) << c.hours.dump();
  }
}

// The search starts with tomorrow and goes round the week: from Friday, 4, it passes 5 and 6, both
// closed, and stops at 0.
TEST(OpeningHoursWords, TheNextOpenDayIsAfterToday) {
  auto hours = weekdays();
  EXPECT_EQ(next_open_day(hours, kMonday), 1);
  EXPECT_EQ(next_open_day(hours, kFriday), kMonday);
  EXPECT_EQ(next_open_day(hours, 6), kMonday);
  hours.days = {};
  // Only Wednesday is open, 9 am to 10 am. Asked on Wednesday, the search has to come all the way
  // round to today's number instead of giving up after six days.
  hours.days[2] = DayHours{540, 600};
  EXPECT_EQ(next_open_day(hours, 2), 2) << "a week on, when it opens one day only";
  EXPECT_EQ(next_open_day(OpeningHours{}, kMonday), std::nullopt);
}

// `value` is the amount in a plain form for comparing, `shown` is the amount as written for
// quoting back. "$ 95.00" has the value "95" and is shown as "$95.00". Leading zeros and commas go
// from the value only. The word after a number must be whole, so "50 dollarsigns" is no money.
TEST(CallerWords, MoneyIsFoundInTheWaysPeopleWriteIt) {
  const struct {
    const char* text;
    std::vector<std::string> values;
    std::vector<std::string> shown;
  } cases[] = {
      {"will you do it for $50?", {"50"}, {"$50"}},
      {"NZ$1,200.50 or $ 95.00", {"1200.5", "95"}, {"$1,200.50", "$95.00"}},
      {"50 dollars, 60 bucks, 70 NZD", {"50", "60", "70"}, {"$50", "$60", "$70"}},
      {"$50.", {"50"}, {"$50"}},
      {"$050", {"50"}, {"$050"}},
      {"$0", {"0"}, {"$0"}},
      {"50 dollarsigns, 6 weeks, version 2.5 dollarish", {}, {}},
      {"call 021 555 0199 at 8 pm", {}, {}},
      {"$$ and $, nothing", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> values;
    std::vector<std::string> shown;
    for (const auto& money : money_in(c.text)) {
      values.push_back(money.value);
      shown.push_back(money.shown);
    }
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(shown, c.shown) << c.text;
  }
  // figures_in needs no currency at all: the 6 of "6 weeks" is taken along with the price, and
  // 1,000 loses its comma.
  EXPECT_EQ(figures_in("From $185 incl GST, 6 weeks for 1,000"),
            (std::vector<std::string>{"185", "6", "1000"}));
}

// A time needs am or pm, a colon form, or a word such as noon; "at 8" alone is not enough. 12 am
// is minute 0 and 12 pm is 720. "8.30p.m." is 20 * 60 + 30 = 1230. Digits that belong to something
// else, as in "$8 pm" or "1,8 am", are not read as hours.
TEST(CallerWords, ClockTimesAreReadOnlyWhenTheyAreTimes) {
  const struct {
    const char* text;
    int minutes;  // -1: no time
  } cases[] = {
      {"8 pm", 20 * 60},
      {"8pm", 20 * 60},
      {"at 8:30 PM please", 20 * 60 + 30},
      {"8.30p.m.", 20 * 60 + 30},
      {"12 am", 0},
      {"12 pm", 12 * 60},
      {"at noon", 12 * 60},
      {"20:00", 20 * 60},
      {"7:05", 7 * 60 + 5},
      {"13 pm", -1},
      {"0 am", -1},
      {"24:00", -1},
      {"8:60 am", -1},
      {"at 8", -1},
      {"$8 pm", -1},
      {"021 555 0199", -1},
      {"1,8 am", -1},
      {"8 amazing", -1},
      {"100 pm", -1},
  };
  for (const auto& c : cases) {
    const auto time = clock_time_in(c.text);
    // No time is turned into -1 and not 0, because 0 is a real result, midnight.
    EXPECT_EQ(time ? time->minutes : -1, c.minutes) << c.text;
  }
}

// The number is kept with the caller's own spaces, dashes and brackets, while punctuation after it
// is cut off. It has to begin with 0 or +64. "021 555" has too few digits and the 16-digit one too
// many, and a dollar sign or a letter directly in front rules a number out.
TEST(CallerWords, PhoneNumbersAreNewZealandForms) {
  const struct {
    const char* text;
    const char* number;  // empty: none
  } cases[] = {
      {"021 555 0199", "021 555 0199"},
      {"it's 04-555 0142, thanks", "04-555 0142"},
      {"+64 21 555 0199", "+64 21 555 0199"},
      {"(04) 555 0142.", "(04) 555 0142"},
      {"0800123456", "0800123456"},
      {"555 0199", ""},
      {"021 555", ""},
      {"$0215550199", ""},
      {"1234567890", ""},
      {"0123456789012345", ""},
      {"ref A0215550199", ""},
  };
  for (const auto& c : cases) {
    const auto number = phone_number_in(c.text);
    EXPECT_EQ(number ? number->text : "", c.number) << c.text;
  }
}

// A curly apostrophe becomes a straight one and stays inside its word, a dash separates words, and
// quote marks around a word are dropped. Lower case also reaches letters with a macron, so
// "Mānuka" becomes "mānuka".
TEST(CallerWords, WordsAreWholeAndWithoutCase) {
  const auto words = words_of("It\u2019s Mānuka\u2014THAT'S all 'quoted'");
  std::vector<std::string> texts;
  for (const auto& word : words) {
    texts.push_back(word.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"it's", "mānuka", "that's", "all", "quoted"}));
  // The result is the position of the phrase's first word, counted from 0: "that's" is word 2 and
  // "all" is word 3. Part of a word never matches, so "quote" is not found in "quoted".
  EXPECT_EQ(find_phrase(words, "that's all"), 2u);
  EXPECT_EQ(find_phrase(words, "all quoted"), 3u);
  EXPECT_EQ(find_phrase(words, "quote"), std::nullopt);
  EXPECT_EQ(find_phrase(words_of("openly"), "open"), std::nullopt);
  // Filler words such as "how", "are" and "your" are left out and the plural "drains" is cut to
  // "drain", so one and several give the same stem.
  EXPECT_EQ(meaningful_stems("How much are your blocked drains?"),
            (std::set<std::string>{"much", "blocked", "drain"}));
}

// The tests pass the time of each turn into take_turn, so half an hour goes by without any
// waiting.
class PracticeCallsTest : public ::testing::Test {
 protected:
  using Clock = PracticeCalls::Clock;

  // A turn that notes `name` and reports what the call knew before it.
  std::string turn(PracticeCalls& calls, const std::string& user, const std::string& org,
                   Clock::duration at, const std::string& name) {
    std::string known;
    // The callback gets the state kept for this user and business, and the state it returns is the
    // one the next turn sees. `known` is captured by reference and read once take_turn is done; an
    // empty text means the call was new or had been forgotten.
    calls.take_turn(user, org, start_ + at, [&](const CallState& state) {
      known = state.name;
      // Starting from a copy changes the name alone and carries the rest of the state on.
      CallState next = state;
      next.name = name;
      return PlannedTurn{"", {}, false, next};
    });
    return known;
  }

  const Clock::time_point start_ = Clock::now();
};

// The first three turns must each find an empty call although they share a user or a business. The
// second round, a minute later, must find each name where it was left.
TEST_F(PracticeCallsTest, EachPersonInEachBusinessHasTheirOwnCall) {
  using std::chrono::minutes;
  PracticeCalls calls;
  EXPECT_EQ(turn(calls, "usr_a", "org_1", minutes(0), "Sam"), "");
  EXPECT_EQ(turn(calls, "usr_b", "org_1", minutes(0), "Ana"), "");
  EXPECT_EQ(turn(calls, "usr_a", "org_2", minutes(0), "Tom"), "");
  EXPECT_EQ(turn(calls, "usr_a", "org_1", minutes(1), "Sam"), "Sam");
  EXPECT_EQ(turn(calls, "usr_b", "org_1", minutes(1), "Ana"), "Ana");
  EXPECT_EQ(turn(calls, "usr_a", "org_2", minutes(1), "Tom"), "Tom");
  // A key that only joins to the same text is another call.
  EXPECT_EQ(turn(calls, "usr_ao", "rg_2", minutes(1), "Mere"), "");
}

// The time counts from the last turn, not the first. Minute 58 is 29 after the turn before it and
// the call is still there; minute 88 is exactly 30 after, and it is gone.
TEST_F(PracticeCallsTest, ACallIsForgottenAfterHalfAnHourWithoutAWord) {
  using std::chrono::minutes;
  PracticeCalls calls;
  turn(calls, "usr_a", "org_1", minutes(0), "Sam");
  EXPECT_EQ(turn(calls, "usr_a", "org_1", minutes(29), "Sam"), "Sam");
  EXPECT_EQ(turn(calls, "usr_a", "org_1", minutes(58), "Sam"), "Sam") << "each word keeps it";
  EXPECT_EQ(turn(calls, "usr_a", "org_1", minutes(88), "Sam"), "");
}

TEST_F(PracticeCallsTest, TheCallLeftAloneLongestMakesRoom) {
  using std::chrono::seconds;
  // Room for three calls at once, with the time limit far beyond the seconds used here, so a call
  // can only vanish by being pushed out.
  PracticeCalls calls({3, std::chrono::minutes(30)});
  turn(calls, "usr_a", "org", seconds(0), "A");
  turn(calls, "usr_b", "org", seconds(1), "B");
  turn(calls, "usr_c", "org", seconds(2), "C");
  turn(calls, "usr_a", "org", seconds(3), "A");  // now b is the one left alone longest
  turn(calls, "usr_d", "org", seconds(4), "D");
  // Asking is itself a turn: it refreshes a call and opens one that is missing. That is why b is
  // asked about last; asked any earlier, its new call would push out one of those still to be
  // looked at.
  EXPECT_EQ(turn(calls, "usr_a", "org", seconds(5), "A"), "A");
  EXPECT_EQ(turn(calls, "usr_c", "org", seconds(6), "C"), "C");
  EXPECT_EQ(turn(calls, "usr_d", "org", seconds(7), "D"), "D");
  EXPECT_EQ(turn(calls, "usr_b", "org", seconds(8), "B"), "") << "b made room for d";
}

}  // namespace
}  // namespace zavo::testing
