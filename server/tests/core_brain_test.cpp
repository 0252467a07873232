// The offline brain over a small snapshot: which facts each kind of question brings back, what
// it says when it doesn't know, and the text format the console renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "areas/core/ai_brief.h"
#include "areas/core/answer_text.h"
#include "areas/core/offline_brain.h"

namespace zavo::areas::core {
namespace {

using namespace std::chrono_literals;

// Two in the afternoon in New Zealand, twelve hours ahead of UTC in May. Every time in these tests
// is counted back from here, so none depends on the clock of the machine.
const store::TimePoint kNow = store::parse_iso_utc("2026-05-04T02:00:00Z").value();

// Returns a new snapshot on each call, so a test can change its copy freely. Many expectations
// quote these values or count these lists, so a change here has to be followed through the tables
// of questions below.
Snapshot small_business() {
  Snapshot snapshot;
  snapshot.business_name = "Kauri Electrical";
  snapshot.now = kNow;
  // Four entries, one more than an answer lists: three are named in it and the fourth appears only
  // as "1 more call waits". The second has no name, to bring out the wording for a caller who left
  // none.
  snapshot.follow_ups = {
      {"Wiremu Hale", "Sparking power point", 95, "hot", {"Urgent", "Asked for a call back"}},
      {"", "Heat pump quote", 80, "hot", {"Asked about price"}},
      {"Lena Brooks", "Outdoor lights", 60, "warm", {"Returning customer"}},
      {"Tui Marsh", "Switchboard check", 30, "cold", {}},
  };
  snapshot.ready_to_draft = 2;
  // The newer approval comes first on purpose, so taking the first in the list as the oldest would
  // fail. The other has waited 73 hours, which must read as 3 days.
  snapshot.waiting_approvals = {
      {"the follow-up to Wiremu Hale", kNow - 2h, "apr_newer"},
      {"the sales call campaign Spring safety checks", kNow - 3 * 24h - 1h, "apr_oldest"},
  };
  snapshot.waiting_drafts = {{"Quote 7 for Lena Brooks", kNow - 30min, ""}};
  // Six entries where an answer shows five, so "e5" must appear and "e6" must not.
  snapshot.today = {"Sam imported 3 calls.", "Ana approved a quote.", "e3", "e4", "e5", "e6"};
  snapshot.booked_this_week = {"Tui Marsh", "Rangi Poto"};
  snapshot.bookings_to_confirm = 1;
  // Saturday is given as null and Sunday is not given at all, and both must read as closed. The
  // times are kept on a 24-hour clock, so 17:00 has to come out as 5 pm and 12:30 as 12:30 pm.
  snapshot.hours = {{"mon", {"07:30", "17:00"}}, {"tue", {"08:00", "12:30"}}, {"sat", nullptr}};
  snapshot.closed_on_holidays = true;
  snapshot.notes = {{"note_1", "The van is serviced at Hutt Motors every March."},
                    {"note_2", "Invoices are due within 20 days."}};
  return snapshot;
}

// A question, the words its answer must hold and must not hold, and its buttons.
struct Case {
  // The kinds of button are compared as a whole list in order, while of the sources only the first
  // is checked. The words are matched as plain text, so one to be kept out must be long enough not
  // to occur in an answer for another reason.
  const char* question;
  std::vector<std::string> holds;
  std::vector<std::string> never;
  std::vector<std::string> action_kinds;
  const char* first_source;
};

// Also read by the test of the list format further down, so a question added here is checked there
// too. "Tui Marsh" is barred together with the opening bracket and the start of the subject,
// because only the listed form of that follow-up is unwanted.
const Case kCases[] = {
    {"Who should I call first?",
     {"Wiremu Hale", "Urgent; Asked for a call back", "A caller who left no name", "Lena Brooks",
      "1 more call waits"},
     {"Tui Marsh (Switchboard"},
     {"open", "draft"},
     "Calls"},
    {"which callers need a follow-up?", {"Wiremu Hale"}, {}, {"open", "draft"}, "Calls"},
    {"What's waiting for my OK?",
     {"2 approvals and 1 office draft are waiting",
      "The oldest is the sales call campaign Spring safety checks, waiting 3 days."},
     {},
     {"open_approval", "open"},
     "Approvals"},
    {"What happened today?",
     {"- Sam imported 3 calls.", "- Ana approved a quote.", "- e5"},
     {"e6"},
     {"open"},
     "Activity"},
    {"Is anything wrong?", {"Nothing looks wrong right now."}, {}, {"open"}, "Connections"},
    {"How many jobs were booked this week?",
     {"2 jobs were booked", "- Tui Marsh", "- Rangi Poto", "1 booking waits for you to confirm"},
     {},
     {"open"},
     "Calls"},
    {"When are we open?",
     {"Kauri Electrical is open:", "- Monday: 7:30 am to 5 pm", "- Tuesday: 8 am to 12:30 pm",
      "- Saturday: closed", "- Sunday: closed", "Closed on public holidays."},
     {},
     {},
     "Business details"},
    {"Where do we get the vans serviced?",
     {"From your team notes: The van is serviced at Hutt Motors every March."},
     {"Invoices"},
     {},
     "Team notes"},
};

class OfflineBrainAnswers : public ::testing::TestWithParam<Case> {};

TEST_P(OfflineBrainAnswers, HoldTheFactsOfTheirSubject) {
  const auto& c = GetParam();
  const auto answer = answer_offline(small_business(), c.question);
  for (const auto& fact : c.holds) {
    EXPECT_NE(answer.text.find(fact), std::string::npos) << fact << " not in:\n" << answer.text;
  }
  for (const auto& absent : c.never) {
    EXPECT_EQ(answer.text.find(absent), std::string::npos) << absent << " in:\n" << answer.text;
  }
  // Gathers the kinds so that one comparison covers number, order and kind. A button too many
  // fails just as a missing one does.
  std::vector<std::string> kinds;
  for (const auto& action : answer.actions) {
    kinds.push_back(action.kind);
  }
  EXPECT_EQ(kinds, c.action_kinds);
  // Stops the test here when there are no sources, because front() on an empty list is undefined.
  ASSERT_FALSE(answer.sources.empty());
  EXPECT_EQ(answer.sources.front(), c.first_source);
  // Both are true when an answer comes from the records. The reply to a question that is not
  // understood has both false.
  EXPECT_TRUE(answer.verified);
  EXPECT_TRUE(answer.recognised);
}

INSTANTIATE_TEST_SUITE_P(Questions, OfflineBrainAnswers, ::testing::ValuesIn(kCases));

// Asks in other words than the table does, so it covers further phrasings as well as where the
// buttons lead.
TEST(OfflineBrain, ButtonsPointWhereTheAnswerSays) {
  const auto waiting = answer_offline(small_business(), "anything pending?");
  ASSERT_EQ(waiting.actions.size(), 2u);
  // The oldest approval, not the first listed.
  EXPECT_EQ(waiting.actions[0].approval_id, "apr_oldest");
  EXPECT_EQ(waiting.actions[0].label, "Open the oldest");
  EXPECT_EQ(waiting.actions[1].target, "#approve");

  const auto calls = answer_offline(small_business(), "who do I ring back?");
  ASSERT_FALSE(calls.actions.empty());
  EXPECT_EQ(calls.actions[0].target, "#calls");
}

TEST(OfflineBrain, MatchesWholeWordsOnly) {
  // "opener" is not "open", "bookkeeper" not "booked", "waitress" not "waiting".
  for (const char* question : {"Who is the bottle opener supplier?", "Who is our bookkeeper?",
                               "Is the waitress coming?"}) {
    const auto answer = answer_offline(small_business(), question);
    EXPECT_FALSE(answer.recognised) << question << " -> " << answer.text;
  }
}

// The reply has to be this exact sentence with no buttons and no sources, so nothing suggests that
// it rests on a record.
TEST(OfflineBrain, SaysPlainlyWhatItDoesNotKnow) {
  const auto answer = answer_offline(small_business(), "What is the capital of Peru?");
  EXPECT_EQ(answer.text,
            "I don't know that yet. I can answer questions about your calls, drafts waiting, "
            "today's activity, problems, bookings and your hours.");
  EXPECT_TRUE(answer.actions.empty());
  EXPECT_TRUE(answer.sources.empty());
  EXPECT_FALSE(answer.verified);
  EXPECT_FALSE(answer.recognised);
}

TEST(OfflineBrain, NotesNeedAMeaningfulWordInCommon) {
  // Only common words ("what", "the", "are") are shared with the notes.
  const auto answer = answer_offline(small_business(), "What are the rules?");
  EXPECT_FALSE(answer.recognised);
}

TEST(OfflineBrain, ProblemsNameEachOneWithItsButtons) {
  auto snapshot = small_business();
  // The two connections fail in different ways. The first has a failed import, and its reason is
  // quoted in the answer; the second is revoked and has no reason to give.
  snapshot.connections = {{"Phone", false, true, "The phone service did not answer in time."},
                          {"Office", true, false, ""}};
  snapshot.held_drafts = {{"Email 8 for Liam", "It promises a price."}};
  snapshot.paused_reason = "Checking a complaint";
  // The limit itself is kept and not what is left of it, and the answer puts that number in its
  // sentence.
  snapshot.used_up_limits = {{"office drafts", 30}};
  const auto answer = answer_offline(snapshot, "is something broken?");
  for (const char* fact :
       {"- The last import from the Phone connection failed: The phone service did not answer in "
        "time.",
        "- The Office connection is revoked.",
        "- Email 8 for Liam is held by the safety check: It promises a price.",
        "- Work is paused: Checking a complaint", "- Today's 30 office drafts are used up."}) {
    EXPECT_NE(answer.text.find(fact), std::string::npos) << fact << " not in:\n" << answer.text;
  }
  // Five problems but only two buttons, so a problem does not each time add one of its own.
  ASSERT_EQ(answer.actions.size(), 2u);
  EXPECT_EQ(answer.actions[0].kind, "import");
  EXPECT_EQ(answer.actions[0].label, "Check for new calls");
  EXPECT_EQ(answer.actions[1].target, "#safety");
}

// A draft is offered only if at least one call is ready for it and work is not paused. The third
// case has two calls ready and still offers none, so the pause wins.
TEST(OfflineBrain, OffersDraftingOnlyWhenADraftCanBeMade) {
  const struct {
    const char* name;
    int ready_to_draft;
    bool paused;
    bool offered;
  } kCases[] = {
      {"calls without drafts", 2, false, true},
      {"every call drafted", 0, false, false},
      {"paused", 2, true, false},
  };
  for (const auto& c : kCases) {
    auto snapshot = small_business();
    snapshot.ready_to_draft = c.ready_to_draft;
    // Left unset, the reason means that work goes on. Setting it is all it takes to pause this
    // snapshot.
    if (c.paused) {
      snapshot.paused_reason = "Checking a complaint";
    }
    const auto actions = answer_offline(snapshot, "who should I call first").actions;
    const bool offered = std::any_of(actions.begin(), actions.end(),
                                     [](const auto& action) { return action.kind == "draft"; });
    EXPECT_EQ(offered, c.offered) << c.name;
  }
}

// Finding nothing is still an answer from the records, so it is marked verified. The sentences are
// compared whole, which rules out an empty list or a count of zero around them.
TEST(OfflineBrain, EmptyBusinessGetsPlainSentences) {
  Snapshot empty;
  empty.business_name = "New Co";
  empty.now = kNow;
  const std::pair<const char*, const char*> kCasesEmpty[] = {
      {"Who should I call first?", "No calls are waiting for a follow-up right now."},
      {"What's waiting for my OK?", "Nothing is waiting for an OK right now."},
      {"What happened today?", "Nothing has happened in ZAVO ONE yet today."},
      {"How many jobs were booked this week?",
       "No jobs were booked from calls in the last 7 days."},
  };
  for (const auto& [question, sentence] : kCasesEmpty) {
    const auto answer = answer_offline(empty, question);
    EXPECT_EQ(answer.text, sentence) << question;
    EXPECT_TRUE(answer.verified) << question;
  }
}

// The console turns lines starting "- " into a list and every other line into a paragraph: an
// answer with a list has a heading line, then only list lines, and no blank lines.
TEST(OfflineBrain, ListsAreLinesStartingWithADash) {
  for (const auto& c : kCases) {
    const auto text = answer_offline(small_business(), c.question).text;
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << c.question;
    // Guards the single space after the dash, which the console takes as the start of a list line.
    EXPECT_EQ(text.find("\n-  "), std::string::npos) << c.question;
    EXPECT_FALSE(text.starts_with("- ")) << c.question;
  }
  // Shows the shape in full once: a heading that ends in a colon, then the first item on the very
  // next line.
  const auto follow_ups = answer_offline(small_business(), "Who should I call first?").text;
  EXPECT_TRUE(follow_ups.starts_with("Call these first:\n- Wiremu Hale")) << follow_ups;
}

// Part units are dropped: 119 minutes is 1 hour, and nine days and five hours is 9 days. Days take
// over only from 48 hours, so 47 hours stays in hours. A wait of zero reads as 1 minute, never as
// 0 minutes.
TEST(OfflineBrain, WaitedForReadsLikeAPersonSaysIt) {
  const std::pair<std::chrono::minutes, const char*> kWaits[] = {
      {0min, "1 minute"}, {45min, "45 minutes"}, {60min, "1 hour"},        {119min, "1 hour"},
      {47h, "47 hours"},  {48h, "2 days"},       {24h * 9 + 5h, "9 days"},
  };
  for (const auto& [wait, words] : kWaits) {
    EXPECT_EQ(waited_for(kNow - wait, kNow), words);
  }
}

// The suggestions are offered to people as questions that work, so a change of wording in them or
// in the matching must keep each one answerable. Four to six of them are allowed.
TEST(OfflineBrain, SuggestionsAreAllAnsweredFromRecords) {
  const auto suggestions = offline_suggestions();
  EXPECT_GE(suggestions.size(), 4u);
  EXPECT_LE(suggestions.size(), 6u);
  for (const auto& question : suggestions) {
    const auto answer = answer_offline(small_business(), question);
    EXPECT_TRUE(answer.recognised) << question;
    EXPECT_TRUE(answer.verified) << question;
  }
}

// The small business with the records people ask about by name: calls, people not to be
// contacted, quotes, invoices and bookings.
Snapshot with_records() {
  auto snapshot = small_business();
  // Newest first and an hour apart, the oldest at 7 am New Zealand time, so all seven fall on the
  // same day there. The flag before the time is true for the one call the business made itself,
  // which answers tell as "We called". Two people share a first name, and another's first name is
  // also a common word.
  snapshot.calls = {
      {"Aroha Ngata", "Burst pipe", "callback", "Wants a call back before noon.", false, kNow - 1h},
      {"Aroha Tipene", "Ankle sprain", "booked", "Booked for Thursday.", false, kNow - 2h},
      {"Te Rangi Moana", "Running cistern", "callback", "After 3 pm suits.", false, kNow - 3h},
      {"Will Parker", "Roof gutter leak", "lead_captured", "", false, kNow - 4h},
      {"Matt Henderson", "Winter check", "opted_out", "Asked not to be rung again.", true,
       kNow - 5h},
      {"", "Dripping tap", "lead_captured", "No name given.", false, kNow - 6h},
      {"Grace Thompson", "Looking for a dentist", "wrong_number", "", false, kNow - 7h},
  };
  snapshot.do_not_contact = {{"Matt Henderson", "asked not to be contacted"},
                             {"Rajesh Kumar", "has not agreed to phone calls"}};
  // Amounts are whole cents: 342700 and 123456 add up to 466156, which the answer gives as
  // $4,661.56.
  snapshot.quotes_waiting = {{"Quote 12 for Daniel Cooper", "Daniel Cooper", 342700},
                             {"Quote 14 for Hemi Parata", "Hemi Parata", 123456}};
  snapshot.invoices_overdue = {{"Invoice 31 for Priya Sharma", "Priya Sharma", 21275}};
  // Two of these are only requested, so the count of bookings to confirm is raised to 2 below. The
  // snapshot keeps the list and the count apart, and they have to be changed together.
  snapshot.bookings = {
      {"Losa Fa'amausili", "Water pressure check", "requested", "Friday 9:30 am", ""},
      {"A caller", "Tap washer", "requested", "", ""},
      {"Sione Taufa", "Cylinder inspection", "confirmed", "Tue 5 Jan, 8:00 am", ""},
      {"Grant Morrison", "Leaking outside tap", "cancelled", "Thursday morning",
       "Fixed it himself."},
  };
  snapshot.bookings_to_confirm = 2;
  snapshot.gst_registered = true;
  snapshot.gst_number = "136-410-132";
  snapshot.service_area = "Wellington and the Hutt Valley";
  // Names a person from the calls, so a question about her must bring this note along and leave
  // the note about the van out.
  snapshot.notes.push_back({"note_3", "Aroha Ngata has a dog, so knock at the side door."});
  return snapshot;
}

// A question about the records, what its answer must hold and must not.
struct RecordCase {
  // Lighter than the case type above: it has no buttons or sources, because these questions are
  // judged by their text alone.
  const char* question;
  std::vector<std::string> holds;
  std::vector<std::string> never;
};

class AnswersFromRecords : public ::testing::TestWithParam<RecordCase> {};

// Checks the flags before the text, so a question that was not understood shows up as that and not
// only as missing words.
TEST_P(AnswersFromRecords, HoldTheirFactsOnly) {
  const auto& c = GetParam();
  const auto answer = answer_offline(with_records(), c.question);
  EXPECT_TRUE(answer.recognised) << c.question;
  EXPECT_TRUE(answer.verified) << c.question;
  for (const auto& fact : c.holds) {
    EXPECT_NE(answer.text.find(fact), std::string::npos) << fact << " not in:\n" << answer.text;
  }
  for (const auto& absent : c.never) {
    EXPECT_EQ(answer.text.find(absent), std::string::npos) << absent << " in:\n" << answer.text;
  }
}

// A first name brings everybody who has it, while a full name narrows the answer to one person.
// The entries to be kept out prove the narrowing: asking for Aroha Ngata must not mention Tipene.
// Questions on the same subject in different words guard against one pattern swallowing another's,
// such as invoices turning up among quotes.
const RecordCase kRecordCases[] = {
    // People by first name, by full name, in any case, with an apostrophe.
    {"What did Aroha ring about?", {"Aroha Ngata:\n- Rang on", "Burst pipe", "Aroha Tipene:"}, {}},
    {"what did AROHA NGATA want?",
     {"Aroha Ngata:", "call back before noon",
      "- From your team notes: Aroha Ngata has a dog, so knock at the side door."},
     {"Tipene", "Hutt Motors"}},
    {"Is Aroha Ngata's pipe sorted?", {"Burst pipe"}, {"Tipene"}},
    {"What does Te Rangi need?", {"Te Rangi Moana:", "After 3 pm suits."}, {}},
    {"What did Will Parker ring about?", {"Roof gutter leak"}, {}},
    {"Has Hemi Parata been quoted?", {"Quote 14 for Hemi Parata: $1,234.56 incl GST"}, {}},
    {"What happened to Grant Morrison's booking?",
     {"Booking cancelled: Leaking outside tap, Thursday morning. Fixed it himself."},
     {}},
    // "ok" in "is it ok to" asks whether to call, not what waits for an OK.
    {"Is it ok to call Aroha now?",
     {"Nothing on record says Aroha Ngata doesn't want to be contacted.", "Burst pipe"},
     {"waiting for an OK"}},
    {"Is it okay to ring Matt Henderson?",
     {"- Matt Henderson asked not to be contacted.", "We called on"},
     {"Nothing on record", "waiting for an OK"}},
    {"Anything waiting for my ok?", {"are waiting for an OK"}, {}},
    // Lists by what the question picks.
    {"Who asked not to be contacted?",
     {"2 people are not to be contacted:\n- Matt Henderson asked not to be contacted.\n"
      "- Rajesh Kumar has not agreed to phone calls."},
     {}},
    {"Who is on the do-not-call list?", {"Matt Henderson", "Rajesh Kumar"}, {}},
    {"How much are the quotes waiting worth in total?",
     {"2 quotes wait for approval, $4,661.56 in all incl GST:",
      "- Quote 12 for Daniel Cooper: $3,427.00"},
     {"Invoice"}},
    {"Which quotes are waiting for my OK?", {"Quote 12", "Quote 14"}, {}},
    {"Who owes us money?", {"1 invoice is overdue, $212.75 in all", "Priya Sharma"}, {"Quote"}},
    {"Which calls were wrong numbers?",
     {"1 call from a wrong number", "Grace Thompson"},
     {"Aroha", "Matt"}},
    {"Who called without leaving a name?", {"A caller who left no name", "Dripping tap"}, {}},
    {"Who rang about a roof gutter?", {"1 call about roof gutter", "Will Parker"}, {"Aroha"}},
    {"Any calls about roofing work?", {"No calls about roofing work."}, {}},
    {"How many calls have we had?",
     {"7 calls on record, newest first:\n- Aroha Ngata", "We called Matt Henderson", "And 2 more."},
     {"Grace Thompson"}},
    {"Which bookings do I need to confirm?",
     {"2 bookings wait for you to confirm:",
      "- Losa Fa'amausili: Water pressure check, Friday "
      "9:30 am"},
     {"Grant Morrison"}},
    {"Has anyone cancelled?", {"Grant Morrison", "Fixed it himself."}, {"Losa"}},
    {"What bookings are coming up?", {"Coming up:\n- Sione Taufa: Cylinder inspection"}, {}},
    {"Has a caller booked a tap washer?", {"A caller: Tap washer"}, {}},
    {"Are we open on Saturday?", {"- Saturday: closed"}, {"Monday"}},
    {"What's our GST number?", {"Kauri Electrical's GST number is 136-410-132."}, {}},
    {"What area do we cover?", {"Kauri Electrical works in Wellington and the Hutt Valley."}, {}},
};

INSTANTIATE_TEST_SUITE_P(Questions, AnswersFromRecords, ::testing::ValuesIn(kRecordCases));

TEST(OfflineBrain, CallsOfTodayAndYesterdayAreNewZealandDays) {
  // It is 02:00 in UTC, so counting days in UTC would put only the calls of one and two hours ago
  // under today. By New Zealand days all seven belong there, and the answer lists five and says
  // "And 2 more."
  auto snapshot = with_records();
  // 6 pm yesterday in New Zealand; the others are this morning and early afternoon.
  snapshot.calls.push_back(
      {"Nikau Tane", "Hot water gone", "callback", "", false, kNow - std::chrono::hours(20)});
  // A subject and a day narrow the list together. The hot water call came yesterday, so asking for
  // such calls today finds none. Asking what happened today brings the activity and not the calls.
  const RecordCase kDays[] = {
      {"Who called today?",
       {"7 calls today, newest first:\n- Aroha Ngata", "And 2 more."},
       {"Nikau"}},
      {"Who rang yesterday?", {"1 call yesterday, newest first:\n- Nikau Tane"}, {"Aroha"}},
      {"Any wrong numbers today?", {"1 call from a wrong number today", "Grace Thompson"}, {}},
      {"Any calls about hot water today?", {"No calls about hot water today."}, {}},
      {"What happened today?",
       {"Today so far, newest first:", "- Sam imported 3 calls."},
       {"Nikau"}},
  };
  for (const auto& c : kDays) {
    const auto text = answer_offline(snapshot, c.question).text;
    for (const auto& fact : c.holds) {
      EXPECT_NE(text.find(fact), std::string::npos) << c.question << ": " << fact << " not in\n"
                                                    << text;
    }
    for (const auto& absent : c.never) {
      EXPECT_EQ(text.find(absent), std::string::npos) << c.question << ": " << absent << " in\n"
                                                      << text;
    }
  }
}

TEST(OfflineBrain, WhatTheRecordsDoNotHoldItDoesNotKnow) {
  // "ok" alone, a name nobody in the records has, a first name that is also a common word, a
  // surname alone.
  for (const char* question :
       {"Is it ok to call now?", "What did Wiremu ring about?", "Will it rain on the weekend?",
        "What did Moana ring about?", "How much profit did we make last year?"}) {
    // Uses the fuller records, so a question fails to match although there are names and subjects
    // it could be mistaken for.
    const auto answer = answer_offline(with_records(), question);
    EXPECT_FALSE(answer.recognised) << question << " -> " << answer.text;
  }
}

// Makes every list far longer than an answer may show, then checks that the rest is counted and
// not listed.
TEST(OfflineBrain, AnswersStayShortHoweverLongTheHistory) {
  auto snapshot = with_records();
  for (int i = 0; i < 300; ++i) {
    // Both sets of calls start a day or more back, so the seven original ones stay the newest. The
    // second set all goes to one person, to test the limit on a single person's history as well.
    snapshot.calls.push_back({"Caller " + std::to_string(i), "Leak", "callback", "", false,
                              kNow - 24h - std::chrono::minutes(i)});
    snapshot.calls.push_back({"Aroha Ngata", "Another leak", "callback", "", false,
                              kNow - 48h - std::chrono::minutes(i)});
    snapshot.quotes_waiting.push_back({"Quote " + std::to_string(100 + i), "Someone", 100});
    snapshot.do_not_contact.push_back({"Person " + std::to_string(i), "asked not to be contacted"});
    snapshot.bookings.push_back({"Booker " + std::to_string(i), "Job", "cancelled", "", ""});
    snapshot.waiting_drafts.push_back({"Email " + std::to_string(i), kNow - 1min, ""});
    snapshot.booked_this_week.push_back("Booker " + std::to_string(i));
  }
  // Each number is the length of the list less what is shown. Calls: 7 and 600 make 607, less 5 is
  // 602. One person's calls: 301 less 3 is 298. People not to be contacted: 302 less 10 is 292.
  // What waits for an OK counts approvals and drafts together: 2, 1 and 300 make 303, less 5 is
  // 298.
  const std::pair<const char*, const char*> kLong[] = {
      {"How many calls have we had?", "And 602 more."},
      {"What did Aroha Ngata ring about?", "298 more calls on the Calls page."},
      {"What are the quotes worth?", "And 297 more."},
      {"Who asked not to be contacted?", "And 292 more."},
      {"Has anyone cancelled a booking?", "And 296 more."},
      {"What's waiting for my OK?", "And 298 more."},
      {"How many jobs were booked this week?", "And 297 more."},
  };
  for (const auto& [question, more] : kLong) {
    const auto text = answer_offline(snapshot, question).text;
    EXPECT_NE(text.find(more), std::string::npos) << question << ":\n" << text;
    // Holds even where ten entries are shown, so raising one of those limits could break this
    // check.
    EXPECT_LT(text.size(), 2000u) << question;
  }
  // The sum still counts every quote.
  EXPECT_NE(answer_offline(snapshot, "What are the quotes worth?").text.find("$4,961.56"),
            std::string::npos);
}

// Sets only the name and the time, so every other field has its default. Those defaults must read
// as nothing on record, not registered for GST and not paused.
TEST(OfflineBrain, EmptyRecordsGetPlainSentences) {
  Snapshot empty;
  empty.business_name = "New Co";
  empty.now = kNow;
  const std::pair<const char*, const char*> kSentences[] = {
      {"Who asked not to be contacted?", "Nobody has asked not to be contacted."},
      {"What are the quotes worth?", "No quotes are waiting for approval."},
      {"Any invoices overdue?", "No invoices are overdue."},
      {"How many calls have we had?", "No calls are on record yet."},
      {"Has anyone cancelled a booking?", "No bookings were cancelled."},
      {"What's our GST number?", "New Co is not registered for GST."},
      {"What area do we cover?", "No area is saved in Business details."},
      {"Is work paused?", "Work is not paused.\nNothing looks wrong right now."},
  };
  // The text is compared whole, so nothing may be added to these sentences. The question about a
  // pause answers in two lines, the second being the general word on problems.
  for (const auto& [question, sentence] : kSentences) {
    EXPECT_EQ(answer_offline(empty, question).text, sentence) << question;
  }
}

// Cents are padded to two digits, so 5 gives $0.05, and a comma goes before each group of three
// digits in the dollars. The largest amount needs two commas, which a single split at the
// thousands would miss.
TEST(AnswerText, DollarsReadAsTheConsoleShowsThem) {
  const std::pair<long, const char*> kAmounts[] = {
      {0, "$0.00"},
      {5, "$0.05"},
      {99, "$0.99"},
      {21275, "$212.75"},
      {100000, "$1,000.00"},
      {466156, "$4,661.56"},
      {123456789, "$1,234,567.89"},
  };
  for (const auto& [cents, words] : kAmounts) {
    EXPECT_EQ(dollars(cents), words);
  }
}

// The count of 4 takes in every follow-up, also the one without a name and the one an offline
// answer leaves to "1 more call waits". The lines after "Facts:" are checked as one piece, so
// their order is fixed.
TEST(AiBrief, StartsItsFactsWithTheBusinessAndCarriesItsNotes) {
  const auto brief = ai_brief(small_business());
  EXPECT_NE(brief.find("Facts:\nBusiness: Kauri Electrical\nCalls waiting for a follow-up: 4\n"),
            std::string::npos)
      << brief;
  for (const char* fact : {"Wiremu Hale", "Spring safety checks", "- Monday: 7:30 am to 5 pm",
                           "- Invoices are due within 20 days."}) {
    EXPECT_NE(brief.find(fact), std::string::npos) << fact;
  }
}

}  // namespace
}  // namespace zavo::areas::core
