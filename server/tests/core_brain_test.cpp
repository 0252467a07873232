// The offline brain over a small snapshot: which facts each kind of question brings back, what
// it says when it doesn't know, and the text format the console renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "areas/core/ai_brief.h"
#include "areas/core/offline_brain.h"

namespace zavo::areas::core {
namespace {

using namespace std::chrono_literals;

// Every wait in these tests is an offset from this fixed time, so words such as "waiting 3 days"
// never depend on the real clock.
const store::TimePoint kNow = store::parse_iso_utc("2026-05-04T02:00:00Z").value();

// Returns a fresh snapshot each call, so a test can change its copy without touching another test.
// The expected texts below count its rows, so adding or removing one changes them too, for example
// the "4" calls in the AI brief.
Snapshot small_business() {
  Snapshot snapshot;
  snapshot.business_name = "Kauri Electrical";
  snapshot.now = kNow;
  // One caller more than the answer lists: the first three are named and the fourth becomes "1
  // more call waits". The empty name must read as "A caller who left no name".
  snapshot.follow_ups = {
      {"Wiremu Hale", "Sparking power point", 95, "hot", {"Urgent", "Asked for a call back"}},
      {"", "Heat pump quote", 80, "hot", {"Asked about price"}},
      {"Lena Brooks", "Outdoor lights", 60, "warm", {"Returning customer"}},
      {"Tui Marsh", "Switchboard check", 30, "cold", {}},
  };
  snapshot.ready_to_draft = 2;
  // The newer approval comes first on purpose, so an answer that simply took the first row would
  // name the wrong one. The other has waited 3 days and 1 hour, which must round down to "3 days".
  snapshot.waiting_approvals = {
      {"the follow-up to Wiremu Hale", kNow - 2h, "apr_newer"},
      {"the sales call campaign Spring safety checks", kNow - 3 * 24h - 1h, "apr_oldest"},
  };
  snapshot.waiting_drafts = {{"Quote 7 for Lena Brooks", kNow - 30min, ""}};
  // Six entries against a list of five: "e5" must show and "e6" must not.
  snapshot.today = {"Sam imported 3 calls.", "Ana approved a quote.", "e3", "e4", "e5", "e6"};
  snapshot.booked_this_week = {"Tui Marsh", "Rangi Poto"};
  snapshot.bookings_to_confirm = 1;
  // Saturday has a null entry and Sunday has none at all; both must read as closed. Times on the
  // hour lose their minutes, so "17:00" becomes "5 pm" while "07:30" stays "7:30 am".
  snapshot.hours = {{"mon", {"07:30", "17:00"}}, {"tue", {"08:00", "12:30"}}, {"sat", nullptr}};
  snapshot.closed_on_holidays = true;
  // The question about the vans must bring back the first note alone, although it says "vans" and
  // the note says "van".
  snapshot.notes = {{"note_1", "The van is serviced at Hutt Motors every March."},
                    {"note_2", "Invoices are due within 20 days."}};
  return snapshot;
}

// A question, the words its answer must hold and must not hold, and its buttons.
struct Case {
  const char* question;
  std::vector<std::string> holds;
  std::vector<std::string> never;
  // Compared as a whole list, so a missing, extra or reordered button fails the case. An empty
  // list means the answer must have no buttons.
  std::vector<std::string> action_kinds;
  // Only the front of the answer's source list is compared with this; later sources go unchecked.
  const char* first_source;
};

// The list-format test further down runs over these rows too, so a new row must also keep to the
// console's text format.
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

// Holds no state of its own; it only ties each Case to the parameterised test.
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
  std::vector<std::string> kinds;
  for (const auto& action : answer.actions) {
    kinds.push_back(action.kind);
  }
  EXPECT_EQ(kinds, c.action_kinds);
  // Stops the case here when there are no sources, because front() on an empty vector is undefined
  // behaviour.
  ASSERT_FALSE(answer.sources.empty());
  EXPECT_EQ(answer.sources.front(), c.first_source);
  EXPECT_TRUE(answer.verified);
  EXPECT_TRUE(answer.recognised);
}

// With no name generator, GoogleTest numbers the cases by position, so a row put in the middle
// renames those after it.
INSTANTIATE_TEST_SUITE_P(Questions, OfflineBrainAnswers, ::testing::ValuesIn(kCases));

TEST(OfflineBrain, ButtonsPointWhereTheAnswerSays) {
  const auto waiting = answer_offline(small_business(), "anything pending?");
  // An assert rather than an expect, since the lines below index both buttons.
  ASSERT_EQ(waiting.actions.size(), 2u);
  // The oldest approval, not the first listed.
  EXPECT_EQ(waiting.actions[0].approval_id, "apr_oldest");
  EXPECT_EQ(waiting.actions[0].label, "Open the oldest");
  EXPECT_EQ(waiting.actions[1].target, "#approve");

  // Worded differently from the table's questions, so this also checks that "ring back" leads to
  // the calls.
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

// The sentence is compared in full, so a new subject named in it must be added here. An unknown
// question differs from an empty but known one: it is neither recognised nor verified, and it
// brings no buttons or sources.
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

// The base snapshot has nothing wrong with it, so each line expected here comes from one of the
// problems added below.
TEST(OfflineBrain, ProblemsNameEachOneWithItsButtons) {
  auto snapshot = small_business();
  // The two flags are told apart by the expected lines: the first means revoked, the second that
  // the last import failed, with the message as its reason.
  snapshot.connections = {{"Phone", false, true, "The phone service did not answer in time."},
                          {"Office", true, false, ""}};
  snapshot.held_drafts = {{"Email 8 for Liam", "It promises a price."}};
  snapshot.paused_reason = "Checking a complaint";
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
  // Five problem lines but only two buttons: one to import again and one that opens the safety
  // section.
  ASSERT_EQ(answer.actions.size(), 2u);
  EXPECT_EQ(answer.actions[0].kind, "import");
  EXPECT_EQ(answer.actions[0].label, "Check for new calls");
  EXPECT_EQ(answer.actions[1].target, "#safety");
}

TEST(OfflineBrain, OffersDraftingOnlyWhenADraftCanBeMade) {
  // Hides the table of the same name at the top of the file. The paused row still has 2 calls
  // ready to draft, so only the pause can take its button away.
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
    if (c.paused) {
      snapshot.paused_reason = "Checking a complaint";
    }
    const auto actions = answer_offline(snapshot, "who should I call first").actions;
    // Looks for the draft button alone, because the answer may carry other buttons in every one of
    // these cases.
    const bool offered = std::any_of(actions.begin(), actions.end(),
                                     [](const auto& action) { return action.kind == "draft"; });
    EXPECT_EQ(offered, c.offered) << c.name;
  }
}

TEST(OfflineBrain, EmptyBusinessGetsPlainSentences) {
  // Only the name and the time are set, so every list is empty.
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
    // Having no records is still a checked fact, so these answers stay verified.
    EXPECT_TRUE(answer.verified) << question;
  }
}

// The console turns lines starting "- " into a list and every other line into a paragraph: an
// answer with a list has a heading line, then only list lines, and no blank lines.
TEST(OfflineBrain, ListsAreLinesStartingWithADash) {
  for (const auto& c : kCases) {
    const auto text = answer_offline(small_business(), c.question).text;
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << c.question;
    // Catches a list item that begins with a space, which would leave two spaces after the dash.
    EXPECT_EQ(text.find("\n-  "), std::string::npos) << c.question;
    // A text that opened with a dash would be a list without its heading line.
    EXPECT_FALSE(text.starts_with("- ")) << c.question;
  }
  const auto follow_ups = answer_offline(small_business(), "Who should I call first?").text;
  EXPECT_TRUE(follow_ups.starts_with("Call these first:\n- Wiremu Hale")) << follow_ups;
}

TEST(OfflineBrain, WaitedForReadsLikeAPersonSaysIt) {
  // Whole units, rounded down, and never less than "1 minute". Hours run up to 47; from 48 hours
  // on it counts days, so 9 days and 5 hours (221 hours) reads "9 days".
  const std::pair<std::chrono::minutes, const char*> kWaits[] = {
      {0min, "1 minute"}, {45min, "45 minutes"}, {60min, "1 hour"},        {119min, "1 hour"},
      {47h, "47 hours"},  {48h, "2 days"},       {24h * 9 + 5h, "9 days"},
  };
  for (const auto& [wait, words] : kWaits) {
    EXPECT_EQ(waited_for(kNow - wait, kNow), words);
  }
}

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

TEST(AiBrief, StartsItsFactsWithTheBusinessAndCarriesItsNotes) {
  const auto brief = ai_brief(small_business());
  // One search string across three lines pins their order as well as their words. The count is all
  // 4 follow-ups, not the 3 that the offline answer lists.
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
