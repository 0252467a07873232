// Ask ZAVO on the demo businesses: answers from each business's own records only, the daily
// limit, conversations that belong to one person, ratings, team notes, and the AI brain through
// this server's own stand-in.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// Searches the whole value as JSON text, so a match in any key or nested field counts. Quotes and
// line breaks are escaped in that text, so a search for words containing them would miss.
bool holds(const json& value, std::string_view text) {
  return value.dump().find(text) != std::string::npos;
}

class AskZavo : public DemoServerTest {
 protected:
  // Without a conversation it sends a JSON null, which starts a new one. The business defaults to
  // Harbourside, so a token made for the other business needs its organization passed as well.
  JsonReply ask(const std::string& token, const std::string& question,
                const json& conversation = nullptr,
                std::string_view organization = demo::kHarbourside) {
    return server().post("/v1/core/ask",
                         {{"question", question}, {"conversation_id", conversation}}, token,
                         std::string(organization));
  }
  std::string hannah() { return token("usr_hannah", demo::kRimuPhysio); }
};

// Who asks, in which business, and what the answer must say: real names and counts of the demo.
struct Asked {
  const char* user;
  std::string_view organization;
  const char* question;
  std::vector<std::string> holds;
};

// The names and counts come from the demo data and must change with it. In the first row 5 calls
// wait for a follow-up: the answer lists 3, which leaves "2 more calls".
const Asked kAsked[] = {
    {"usr_mere",
     demo::kHarbourside,
     "Who should I call first?",
     {"Call these first:\n- Aroha Ngata (Burst pipe under the kitchen sink, hot)",
      "- Te Rangi Moana", "2 more calls wait for a follow-up."}},
    {"usr_ana",
     demo::kHarbourside,
     "What's waiting for my OK?",
     {"6 approvals and 8 office drafts are waiting for an OK.",
      "The oldest is the office work Quote follow-up batch, waiting 5 hours."}},
    {"usr_jordan",
     demo::kHarbourside,
     "Is anything wrong?",
     {"Email 8 for Liam O'Connor is held by the safety check: It promises a price the business "
      "has not approved."}},
    {"usr_mere",
     demo::kHarbourside,
     "When are we open?",
     {"Harbourside Plumbing & Gas is open:", "- Monday: 7:30 am to 5 pm", "- Sunday: closed"}},
    {"usr_mere",
     demo::kHarbourside,
     "How many jobs were booked this week?",
     {"booked from calls in the last 7 days", "- Priya Sharma"}},
    {"usr_hannah",
     demo::kRimuPhysio,
     "Who should I call first?",
     {"Call these first:", "James Taylor"}},
    {"usr_hannah",
     demo::kRimuPhysio,
     "What's waiting for my OK?",
     {"3 approvals and 1 office draft are waiting for an OK.",
      "the sales call campaign Return-to-sport check-ins"}},
    {"usr_hannah", demo::kRimuPhysio, "When are we open?", {"Rimu Street Physio is open:"}},
};

TEST_F(AskZavo, AnswersFromTheBusinessesOwnRecords) {
  for (const auto& asked : kAsked) {
    const auto reply =
        ask(token(asked.user, asked.organization), asked.question, nullptr, asked.organization);
    // Stops before the fields are read: the reply is const, and looking up a missing key in a
    // const JSON object is undefined behaviour.
    ASSERT_EQ(reply.status, 200) << asked.question << reply.body.dump();
    const auto& answer = reply.body["answer"];
    const auto text = answer["text"].get<std::string>();
    for (const auto& fact : asked.holds) {
      EXPECT_NE(text.find(fact), std::string::npos)
          << asked.organization << " / " << asked.question << ": " << fact << " not in\n"
          << text;
    }
    EXPECT_EQ(answer["brain"], "offline");
    EXPECT_EQ(answer["verified"], true);
    // The note explains a fallback from the AI brain, so a plain offline answer has none.
    EXPECT_EQ(answer["note"], nullptr);
    EXPECT_EQ(reply.body["question"]["role"], "user");
    EXPECT_EQ(reply.body["question"]["text"], asked.question);
  }
}

// Each side asks every suggested question and must never see a name that belongs to the other
// side. Demo names added to one business are only covered once they are listed here.
TEST_F(AskZavo, NoAnswerNamesTheOtherBusiness) {
  struct Side {
    std::string token;
    std::string_view organization;
    std::vector<const char*> others;
  };
  const Side kSides[] = {
      {admin(),
       demo::kHarbourside,
       {"Rimu", "Olivia Brown", "James Taylor", "Mei Chen", "Hannah", "Return-to-sport"}},
      {hannah(),
       demo::kRimuPhysio,
       {"Harbourside", "Aroha Ngata", "Daniel Cooper", "Kiri Walker", "Priya Sharma",
        "Liam O'Connor", "Winter hot-water"}},
  };
  // Taken from the server rather than written out, so a new suggestion is covered without a change
  // here. The array is copied out of the temporary reply and outlives it.
  const auto suggestions = server().get("/v1/core/status", admin()).body["suggestions"];
  // With an empty list the loops below would pass without checking anything.
  ASSERT_GE(suggestions.size(), 4u);
  for (const auto& side : kSides) {
    for (const auto& question : suggestions) {
      const auto reply = ask(side.token, question.get<std::string>(), nullptr, side.organization);
      ASSERT_EQ(reply.status, 200);
      for (const char* other : side.others) {
        // Searches the whole reply, so names in buttons, sources or the repeated question count as
        // well as those in the text.
        EXPECT_FALSE(holds(reply.body, other))
            << side.organization << " / " << question << " names " << other << ":\n"
            << reply.body["answer"]["text"];
      }
    }
  }
}

TEST_F(AskZavo, StatusTellsThePlansLimitAndTheOfflineBrain) {
  const auto harbourside = server().get("/v1/core/status", viewer());
  ASSERT_EQ(harbourside.status, 200);
  EXPECT_EQ(harbourside.body["brain"], "offline");
  EXPECT_EQ(harbourside.body["daily_limit"], 150);  // the Growth plan
  EXPECT_EQ(harbourside.body["asked_today"], 0);
  // Without an AI brain the two AI counts are left out altogether, not sent as zero.
  EXPECT_FALSE(harbourside.body.contains("ai_daily_limit"));
  EXPECT_FALSE(harbourside.body.contains("ai_asked_today"));

  const auto rimu = server().get("/v1/core/status", hannah(), std::string(demo::kRimuPhysio));
  EXPECT_EQ(rimu.body["daily_limit"], 20);  // no plan
}

TEST_F(AskZavo, TodaysQuestionsRunOutPerBusiness) {
  const auto rimu = std::string(demo::kRimuPhysio);
  // Each question starts its own conversation, so the count runs across conversations. The 20 here
  // is the limit of a business without a plan.
  for (int i = 1; i <= 20; ++i) {
    const auto reply = ask(hannah(), "When are we open?", nullptr, rimu);
    ASSERT_EQ(reply.status, 200) << i;
    EXPECT_EQ(reply.body["asked_today"], i);
  }
  // Tom has asked nothing himself, yet he is refused: the limit is shared by everyone in the
  // business.
  const auto refused = ask(token("usr_tom", rimu), "Is anything wrong?", nullptr, rimu);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["message"],
            "You've asked all of today's questions. Ask ZAVO is back tomorrow.");
  const auto status = server().get("/v1/core/status", hannah(), rimu);
  // Still 20, so the refused question was not counted either.
  EXPECT_EQ(status.body["asked_today"], 20);
  // The refused question was not stored.
  EXPECT_EQ(
      server().get("/v1/core/conversation", token("usr_tom", rimu), rimu).body["conversation_id"],
      nullptr);
  // The other business counts on its own.
  EXPECT_EQ(ask(admin(), "Is anything wrong?").status, 200);
}

TEST_F(AskZavo, ConversationsBelongToOnePerson) {
  // Someone who has never asked gets a null id and an empty list, not an error.
  EXPECT_EQ(server().get("/v1/core/conversation", admin()).body,
            json({{"conversation_id", nullptr}, {"messages", json::array()}}));

  const auto first = ask(admin(), "Who should I call first?");
  const auto conversation = first.body["conversation_id"];
  ASSERT_TRUE(conversation.is_string());
  const auto second = ask(admin(), "When are we open?", conversation);
  EXPECT_EQ(second.body["conversation_id"], conversation);

  const auto kept = server().get("/v1/core/conversation", admin()).body;
  EXPECT_EQ(kept["conversation_id"], conversation);
  // Two questions with their answers make four messages, oldest first: 0 and 1 are the first pair,
  // 2 and 3 the second.
  ASSERT_EQ(kept["messages"].size(), 4u);
  EXPECT_EQ(kept["messages"][0], first.body["question"]);
  EXPECT_EQ(kept["messages"][1], first.body["answer"]);
  EXPECT_EQ(kept["messages"][3], second.body["answer"]);

  // Others see none of it, and can't add to it.
  EXPECT_EQ(server().get("/v1/core/conversation", operator_()).body["conversation_id"], nullptr);
  // Two colleagues in the same business, the asker herself signed in to the other business, and
  // someone who belongs to that other business.
  const std::pair<std::string, std::string_view> kStrangers[] = {
      {operator_(), demo::kHarbourside},
      {viewer(), demo::kHarbourside},
      {token("usr_mere", demo::kRimuPhysio), demo::kRimuPhysio},
      {hannah(), demo::kRimuPhysio},
  };
  for (const auto& [stranger, organization] : kStrangers) {
    const auto refused = ask(stranger, "What happened today?", conversation, organization);
    // The same status as for an id that does not exist, tested just below, so the reply doesn't
    // tell a stranger that the conversation is there.
    EXPECT_EQ(refused.status, 404) << organization;
    EXPECT_EQ(refused.body["message"], "That conversation couldn't be found.");
  }
  EXPECT_EQ(ask(admin(), "hi", "conv_doesnotexist").status, 404);

  // Null starts a new one, which becomes the one shown.
  const auto fresh = ask(admin(), "Is anything wrong?", nullptr);
  EXPECT_NE(fresh.body["conversation_id"], conversation);
  const auto shown = server().get("/v1/core/conversation", admin()).body;
  EXPECT_EQ(shown["conversation_id"], fresh.body["conversation_id"]);
  // Only the new question and its answer; the four earlier messages stay with the old
  // conversation.
  EXPECT_EQ(shown["messages"].size(), 2u);
}

TEST_F(AskZavo, QuestionsAreChecked) {
  // A null message means only that the request must be refused with some 4xx status, as for values
  // of the wrong type. The 1001 letters are one over the limit.
  const struct {
    json body;
    const char* message;
  } kBad[] = {
      {{{"question", "   "}}, "Type a question first."},
      {{{"question", std::string(1001, 'a')}}, "A question can be at most 1000 characters."},
      {{{"question", 42}}, nullptr},
      {{{"question", "hi"}, {"conversation_id", 7}}, nullptr},
  };
  for (const auto& bad : kBad) {
    const auto reply = server().post("/v1/core/ask", bad.body, admin());
    EXPECT_GE(reply.status, 400) << bad.body.dump();
    EXPECT_LT(reply.status, 500) << bad.body.dump();
    if (bad.message != nullptr) {
      EXPECT_EQ(reply.body["message"], bad.message);
    }
  }
  // Sent without a token, so it is refused as not signed in.
  EXPECT_EQ(server().post("/v1/core/ask", {{"question", "hi"}}).status, 401);
  // A question of exactly 1000 characters, with spaces around it, is fine.
  EXPECT_EQ(ask(admin(), "  " + std::string(1000, 'z') + "  ").status, 200);
  // Only the last question counts: none of the refused ones above used up any of the day's
  // questions.
  EXPECT_EQ(server().get("/v1/core/status", admin()).body["asked_today"], 1);
}

// Follows one answer of the viewer's: rated, rated again, then refused to everyone and everything
// else without a change to the stored rating.
TEST_F(AskZavo, OnlyTheAskerRatesTheirAnswers) {
  const auto asked = ask(viewer(), "What happened today?");
  const std::string answer = asked.body["answer"]["id"];
  const std::string question = asked.body["question"]["id"];
  const std::string path = "/v1/core/messages/" + answer + "/feedback";

  const auto up = server().post(path, {{"rating", "up"}}, viewer());
  ASSERT_EQ(up.status, 200);
  EXPECT_EQ(up.body, json({{"feedback", "up"}}));
  // A second rating replaces the first.
  EXPECT_EQ(server().post(path, {{"rating", "down"}}, viewer()).body["feedback"], "down");
  EXPECT_EQ(server().get("/v1/core/conversation", viewer()).body["messages"][1]["feedback"],
            "down");

  // A rating that is unknown or missing gives 422. A message that is a question, belongs to
  // someone else, sits in another business or doesn't exist gives 404 in each case.
  const struct {
    std::string path;
    json body;
    std::string token;
    std::string organization;
    int status;
  } kRefused[] = {
      {path, {{"rating", "sideways"}}, viewer(), "", 422},
      {path, json::object(), viewer(), "", 422},
      {"/v1/core/messages/" + question + "/feedback", {{"rating", "up"}}, viewer(), "", 404},
      {path, {{"rating", "up"}}, admin(), "", 404},
      {path, {{"rating", "up"}}, hannah(), std::string(demo::kRimuPhysio), 404},
      {"/v1/core/messages/msg_nothing/feedback", {{"rating", "up"}}, viewer(), "", 404},
  };
  for (const auto& refused : kRefused) {
    EXPECT_EQ(server().post(refused.path, refused.body, refused.token, refused.organization).status,
              refused.status)
        << refused.path << " " << refused.body.dump();
  }
  // Two of the refused requests sent "up" for this very answer, so a stored "down" shows that
  // neither got through.
  EXPECT_EQ(server().get("/v1/core/conversation", viewer()).body["messages"][1]["feedback"],
            "down");
}

// Any member may read the notes, but adding or removing them takes an admin. The test then follows
// one note from being added to being forgotten.
TEST_F(AskZavo, TeamNotesAreTheBusinessesAndOnlyAdminsKeepThem) {
  EXPECT_EQ(server().get("/v1/core/notes", viewer()).body, json({{"notes", json::array()}}));

  const std::string kNote = "The van is serviced at Hutt Motors every March.";
  // Length is counted after trimming: "  ab  " is six characters as sent but only two as kept, so
  // it is under the minimum of 3. The 501 letters are one over the maximum.
  const struct {
    std::string token;
    json body;
    int status;
    const char* message;
  } kAdds[] = {
      {viewer(), {{"text", kNote}}, 403, nullptr},
      {operator_(), {{"text", kNote}}, 403, nullptr},
      {approver(), {{"text", kNote}}, 403, nullptr},
      {admin(), {{"text", "  ab  "}}, 400, "A team note needs at least 3 characters."},
      {admin(),
       {{"text", std::string(501, 'n')}},
       400,
       "A team note can be at most 500 characters."},
      {admin(), json::object(), 400, nullptr},
  };
  for (const auto& add : kAdds) {
    const auto reply = server().post("/v1/core/notes", add.body, add.token);
    EXPECT_EQ(reply.status, add.status) << add.body.dump();
    if (add.message != nullptr) {
      EXPECT_EQ(reply.body["message"], add.message);
    }
  }

  const auto added = server().post("/v1/core/notes", {{"text", "  " + kNote + " "}}, admin());
  ASSERT_EQ(added.status, 200);
  // Exactly one note also shows that none of the refused ones above was stored.
  ASSERT_EQ(added.body["notes"].size(), 1u);
  EXPECT_EQ(added.body["notes"][0]["text"], kNote);
  const std::string id = added.body["notes"][0]["id"];
  // Adding replies with the whole list, in the same shape as reading it.
  EXPECT_EQ(server().get("/v1/core/notes", viewer()).body, added.body);
  EXPECT_EQ(server().get("/v1/core/notes", hannah(), std::string(demo::kRimuPhysio)).body["notes"],
            json::array());

  // Asked about, the note answers; the activity log says a note was added, not what it says.
  const auto answer = ask(viewer(), "Where do we get the vans serviced?");
  EXPECT_EQ(answer.body["answer"]["text"], "From your team notes: " + kNote);
  EXPECT_EQ(answer.body["answer"]["sources"], json::array({"Team notes"}));
  const auto today = ask(viewer(), "What happened today?");
  EXPECT_NE(
      today.body["answer"]["text"].get<std::string>().find("- Mere Tawhiri added a team note."),
      std::string::npos);
  const auto events = server().get("/v1/audit-events", admin()).body;
  EXPECT_TRUE(holds(events, "Mere Tawhiri added a team note."));
  // Searches all the events, metadata included, for words from the note itself.
  EXPECT_FALSE(holds(events, "Hutt Motors"));

  const std::string forget = "/v1/core/notes/" + id + "/forget";
  // These refusals must come before the real removal; afterwards a 404 could simply mean that the
  // note was already gone.
  EXPECT_EQ(server().post(forget, nullptr, viewer()).status, 403);
  // The note exists, but not in Hannah's business, so for her it isn't found.
  EXPECT_EQ(server().post(forget, nullptr, hannah(), std::string(demo::kRimuPhysio)).status, 404);
  EXPECT_EQ(server().post("/v1/core/notes/note_nothing/forget", nullptr, admin()).status, 404);
  const auto forgotten = server().post(forget, nullptr, admin());
  ASSERT_EQ(forgotten.status, 200);
  EXPECT_EQ(forgotten.body, json({{"notes", json::array()}}));
  EXPECT_TRUE(
      holds(server().get("/v1/audit-events", admin()).body, "Mere Tawhiri removed a team note."));
}

TEST_F(AskZavo, AtMostFiftyNotes) {
  for (int i = 0; i < 50; ++i) {
    // Each of the fifty must be stored, or the refusal below would not be testing the limit.
    ASSERT_EQ(server()
                  .post("/v1/core/notes", {{"text", "Note number " + std::to_string(i)}}, admin())
                  .status,
              200);
  }
  const auto refused = server().post("/v1/core/notes", {{"text", "One too many"}}, admin());
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["message"], "You can keep at most 50 team notes. Remove one first.");
}

// A server whose AI brain is this server's own stand-in, with its log kept for reading.
class AskZavoWithAi : public ::testing::Test {
 protected:
  // A made-up key for these tests. TearDown searches the log and the collected replies for it, so
  // it must not be a text that could turn up there for another reason.
  static constexpr const char* kKey = "sk-test-4f1c9a7e2b6d8035c1e9a4f7";

  void start(settings::CoreSettings core) {
    core.ai_on_this_server = true;
    core.api_key = kKey;
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.settings.core = std::move(core);
    // The server may log from its own threads, hence the lock. The callback keeps a pointer to
    // this fixture, so the server must be gone before the log and its mutex are.
    options.log = [this](std::string_view line) {
      const std::lock_guard lock(log_mutex_);
      log_ += std::string(line) + "\n";
    };
    server_ = std::make_unique<TestServer>(std::move(options));
  }
  // Keeps every reply for the key search in TearDown; a test that calls the server directly has to
  // add its replies itself.
  JsonReply ask(const std::string& question) {
    auto reply = server_->post("/v1/core/ask", {{"question", question}}, admin());
    replies_ += reply.body.dump();
    return reply;
  }
  // Signs in afresh on each call, so it also works after a test has started a new server.
  std::string admin() { return server_->dev_login("usr_mere", std::string(demo::kHarbourside)); }
  void TearDown() override {
    // A test may already have shut its server down, and then there is nothing more to collect.
    if (server_) {
      replies_ += server_->get("/v1/core/status", admin()).body.dump();
      replies_ += server_->get("/v1/core/conversation", admin()).body.dump();
      // Done by hand because the log and its mutex are declared after the server, so they would be
      // destroyed first while it could still write to them.
      server_.reset();
    }
    EXPECT_EQ(replies_.find(kKey), std::string::npos);
    const std::lock_guard lock(log_mutex_);
    // An empty log would make the search below pass for nothing, so this proves that the callback
    // was in use.
    EXPECT_FALSE(log_.empty());
    EXPECT_EQ(log_.find(kKey), std::string::npos);
  }

  // Declared before the server, so the folder outlives it.
  TempFolder data_;
  std::unique_ptr<TestServer> server_;
  std::mutex log_mutex_;
  std::string log_;
  std::string replies_;
};

// With the default settings a question goes to the offline brain first, and only one it doesn't
// recognise goes on to the model.
TEST_F(AskZavoWithAi, QuickFirstSendsOnlyWhatTheOfflineBrainDoesNotKnow) {
  start({});
  const auto status = server_->get("/v1/core/status", admin()).body;
  EXPECT_EQ(status["brain"], "claude");
  EXPECT_EQ(status["model"], "claude-sonnet-4-5");
  EXPECT_EQ(status["routing"], "quick_first");
  EXPECT_EQ(status["ai_daily_limit"], 75);
  EXPECT_EQ(status["ai_asked_today"], 0);

  const auto quick = ask("Who should I call first?");
  EXPECT_EQ(quick.body["answer"]["brain"], "offline");

  const auto ai = ask("What is the capital of Peru?");
  ASSERT_EQ(ai.status, 200);
  const auto& answer = ai.body["answer"];
  EXPECT_EQ(answer["brain"], "claude");
  EXPECT_EQ(answer["text"],
            "From your ZAVO ONE data: Business: Harbourside Plumbing & Gas. Calls waiting for a "
            "follow-up: 5.");
  EXPECT_EQ(answer["sources"], json::array({"Your ZAVO ONE data"}));
  // Words from a model are not checked against the records, so unlike an offline answer this one
  // is not marked verified.
  EXPECT_EQ(answer["verified"], false);
  EXPECT_EQ(answer["actions"], json::array());
  EXPECT_EQ(answer["note"], nullptr);

  const auto after = server_->get("/v1/core/status", admin()).body;
  EXPECT_EQ(after["asked_today"], 2);
  // Both questions count towards the day's limit, but only the second towards the AI limit.
  EXPECT_EQ(after["ai_asked_today"], 1);
}

TEST_F(AskZavoWithAi, AiAlwaysAnswersEverything) {
  settings::CoreSettings core;
  core.routing = "ai_always";
  start(core);
  EXPECT_EQ(server_->get("/v1/core/status", admin()).body["routing"], "ai_always");
  // The offline brain knows both of these, so only the routing setting can send them to the model.
  for (const char* question : {"Who should I call first?", "When are we open?"}) {
    EXPECT_EQ(ask(question).body["answer"]["brain"], "claude") << question;
  }
}

TEST_F(AskZavoWithAi, AFailingOrSlowModelFallsBackToAQuickAnswer) {
  struct Trouble {
    const char* name;
    bool fails;
    std::chrono::milliseconds delay;
  };
  // The slow model answers after 1500 ms against a timeout of 300 ms; the failing one has no
  // delay, so it is not the timeout that stops it.
  const Trouble kTroubles[] = {
      {"failing", true, std::chrono::milliseconds(0)},
      {"slow", false, std::chrono::milliseconds(1500)},
  };
  for (const auto& trouble : kTroubles) {
    SCOPED_TRACE(trouble.name);
    settings::CoreSettings core;
    core.routing = "ai_always";
    core.stand_in_fails = trouble.fails;
    core.stand_in_delay = trouble.delay;
    core.timeout = std::chrono::milliseconds(300);
    start(core);
    // Read first because the second round opens the same data folder, where the first round's
    // question is already counted. That is why the check below expects one more and not exactly 1.
    const auto before = server_->get("/v1/core/status", admin()).body;
    const auto reply = ask("Is anything wrong?");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["answer"]["brain"], "offline");
    EXPECT_EQ(reply.body["answer"]["note"],
              "The AI brain didn't answer, so this is a quick answer.");
    EXPECT_EQ(reply.body["answer"]["verified"], true);
    EXPECT_TRUE(holds(reply.body["answer"]["text"], "Liam O'Connor"));
    const auto status = server_->get("/v1/core/status", admin()).body;
    EXPECT_EQ(status["asked_today"], before["asked_today"].get<int>() + 1);
    // A model that fails or is too slow uses up none of the AI questions, though the question
    // still counts for the day.
    EXPECT_EQ(status["ai_asked_today"], 0);
    // TearDown finds no server after this test, so the last status is added to the key search
    // here.
    replies_ += status.dump();
    // Shut down before the next round: start() builds the new server before it lets go of the old
    // one, and both would have the data folder open.
    server_.reset();
  }
}

TEST_F(AskZavoWithAi, TheStandInTakesOnlyTheConfiguredKey) {
  start({});
  const json body = {{"model", "claude-sonnet-4-5"},
                     {"max_tokens", 10},
                     {"system", "Facts:\nBusiness: Test\n"},
                     {"messages", json::array({{{"role", "user"}, {"content", "hi"}}})}};
  // One letter too many, the first letter missing, and no key at all: only an exact match is let
  // in.
  const struct {
    httplib::Headers headers;
    int status;
  } kKeys[] = {
      {{{"x-api-key", kKey}}, 200},
      {{{"x-api-key", std::string(kKey) + "x"}}, 401},
      {{{"x-api-key", std::string(kKey).substr(1)}}, 401},
      {{}, 401},
  };
  for (const auto& key : kKeys) {
    const auto reply =
        server_->send("POST", "/ai-stand-in/v1/messages", body.dump(), {}, {}, key.headers);
    EXPECT_EQ(reply.status, key.status);
    replies_ += reply.body.dump();
  }
}

}  // namespace
}  // namespace zavo::testing
