// Practice calls over HTTP: a person plays a caller in text and sees how the receptionist answers,
// on the demo businesses' own facts, and nothing is written.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

const std::string kPath = "/v1/phone/practice";
// A business id here is the organisation id with "qb_" in front, so org_harbourside is asked for
// as qb_org_harbourside.
const std::string kHarbourside = "qb_" + std::string(demo::kHarbourside);
const std::string kRimu = "qb_" + std::string(demo::kRimuPhysio);

// The call itself is kept by the server between requests, so the turns of one person on one
// business build on each other. Within a test their order matters: a name given in one turn
// changes the answer to the next, and an empty turn drops the call and greets again.
class PracticeCall : public DemoServerTest {
 protected:
  // The business is json rather than a string so that a test can pass nullptr and have the server
  // take the business the token was signed in to. The reply comes back unchecked, for tests that
  // expect a refusal.
  JsonReply say(const std::string& token, const std::string& said,
                const json& business = kHarbourside) {
    return server().post(kPath, {{"said", said}, {"business", business}}, token);
  }
  // The reply of a turn that must be answered.
  json turn(const std::string& token, const std::string& said,
            const json& business = kHarbourside) {
    const auto reply = say(token, said, business);
    // EXPECT, because an ASSERT can't be used in a function that returns a value. After a failure
    // the error body is still returned.
    EXPECT_EQ(reply.status, 200) << said << ": " << reply.body.dump();
    return reply.body;
  }
};

TEST_F(PracticeCall, AnOperatorPractisesACallOnTheApprovedFacts) {
  const auto jordan = operator_();

  const json greeting = turn(jordan, "");
  EXPECT_EQ(greeting["answer"],
            "Kia ora, Harbourside Plumbing & Gas, this is Kiri. How can I help?");
  EXPECT_EQ(greeting["facts"], (json{{"assistant_name", "Kiri"},
                                     {"business_name", "Harbourside Plumbing & Gas"},
                                     {"source", "approved"}}));
  EXPECT_EQ(greeting["safety"],
            (json{{"verdict", "allow"}, {"reason", ""}, {"checked_by", "facts check"}}));
  EXPECT_EQ(greeting["noted"], json::array());
  EXPECT_EQ(greeting["ended"], false);

  const json price = turn(jordan, "How much is a call-out?");
  EXPECT_EQ(price["answer"], "Call-out is $95 incl GST.");
  EXPECT_EQ(price["safety"]["verdict"], "allow");

  // The approved call-out price is $95, so a sentence naming $50 is held. The caller hears a
  // promise of a call back in its place, the reason goes to the person practising, and the call
  // carries on.
  const json offer = turn(jordan, "Will you do it for $50?");
  EXPECT_EQ(offer["safety"]["verdict"], "hold");
  EXPECT_EQ(offer["safety"]["reason"], "It named a price, $50, that isn't in your approved facts.");
  EXPECT_EQ(offer["answer"],
            "I can't confirm a price for that on the phone. Someone will call you back with one.");
  EXPECT_EQ(offer["ended"], false);

  const json goodbye = turn(jordan, "Thanks, bye");
  EXPECT_EQ(goodbye["ended"], true);
  EXPECT_EQ(goodbye["answer"], "Thanks for calling Harbourside Plumbing & Gas. Ka kite!");
}

TEST_F(PracticeCall, ABusinessWithoutApprovedFactsPractisesOnExampleFacts) {
  const auto tom = token("usr_tom", demo::kRimuPhysio);
  const json greeting = turn(tom, "", nullptr);
  // Its receptionist has no name yet, so it answers without one.
  EXPECT_EQ(greeting["answer"], "Kia ora, Rimu Street Physio. How can I help?");
  EXPECT_EQ(greeting["facts"],
            (json{{"assistant_name", ""},
                  {"business_name", "Rimu Street Physio"},
                  {"source", "demo"},
                  {"note",
                   "These are example facts. Approve your own in Set up and practice calls use "
                   "them."}}));
  // Spelled-out "50 dollars" is reported as $50, the same form as a typed "$50". The reason speaks
  // of example facts here, as nothing has been approved.
  const json offer = turn(tom, "Can you do it for 50 dollars?", kRimu);
  EXPECT_EQ(offer["safety"]["reason"], "It named a price, $50, that isn't in the example facts.");
}

// Settings still hold the usual weekdays without Saturday; what callers hear about any day comes
// from the approved facts alone.
TEST_F(PracticeCall, HoursComeFromTheApprovedFactsWhateverSettingsSay) {
  const auto mere = admin();
  const std::string desk = "/v1/products/quen/businesses/" + kHarbourside + "/frontdesk";
  // Editing comes first because it gives the draft that is read next. The facts are posted back
  // whole with just the hours changed, and then approved, since practice answers from approved
  // facts.
  ASSERT_EQ(server().post(desk + "/edit", nullptr, mere).status, 200);
  json facts = server().get(desk, mere).body["draft"]["facts"];
  facts["hours_note"] = "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm.";
  ASSERT_EQ(server().post(desk + "/facts", facts, mere).status, 200);
  ASSERT_EQ(server().post(desk + "/approve", nullptr, mere).status, 200);
  // Without this check a Saturday in the settings could give the right answers below for the wrong
  // reason.
  ASSERT_TRUE(server().get("/v1/business", mere).body["hours"]["sat"].is_null());

  const auto jordan = operator_();
  const struct {
    const char* said;
    const char* answer;
  } turns[] = {
      {"Are you open on Saturday?", "On Saturday we're open 8 am to 12 pm."},
      {"What are your hours?", "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm."},
      {"Can someone come Saturday at 9 am?", "Yes, Saturday at 9 am works."},
      {"Are you open on Sunday?",
       "We're closed on Sunday. Our hours are Monday to Friday 7:30 am to 5 pm, Saturday 8 am to "
       "12 pm."},
  };
  // All four questions go to one call that no empty turn opened, so a question can also be the
  // first turn. 9 am on Saturday is a yes because it lies between 8 am and 12 pm.
  for (const auto& t : turns) {
    const json reply = turn(jordan, t.said);
    EXPECT_EQ(reply["answer"], std::string(t.answer)) << t.said;
    EXPECT_EQ(reply["safety"]["verdict"], "allow") << t.said;
  }
}

TEST_F(PracticeCall, EachPersonInEachBusinessHasTheirOwnCall) {
  const auto jordan = operator_();
  const auto mere = admin();
  // The same person as mere, signed in to the other business, so a call kept by person alone would
  // be shared between these two tokens.
  const auto mere_at_rimu = token("usr_mere", demo::kRimuPhysio);
  for (const auto& who : {jordan, mere}) {
    turn(who, "");
  }
  turn(mere_at_rimu, "", nullptr);

  // "noted" lists what this turn added and not the whole call: the name here, then just the number
  // in Jordan's next turn, although that answer still uses Sam.
  const json named = turn(jordan, "Hi, I'm Sam");
  EXPECT_EQ(named["noted"], json::array({"Name: Sam"}));
  EXPECT_EQ(turn(mere, "ok")["answer"], "Can I take your name?") << "Mere's call is her own";
  EXPECT_EQ(turn(mere_at_rimu, "ok", nullptr)["answer"], "Can I take your name?")
      << "and so is her call at Rimu";
  const json number = turn(jordan, "021 555 0199");
  EXPECT_EQ(number["answer"], "Thanks, Sam. What can we help you with?");
  EXPECT_EQ(number["noted"], json::array({"Number: 021 555 0199"}));

  turn(jordan, "");
  EXPECT_EQ(turn(jordan, "ok")["answer"], "Can I take your name?") << "a new call starts afresh";
}

TEST_F(PracticeCall, OnlyThoseWhoPrepareWorkPractiseAndOnlyOnTheirOwnBusiness) {
  const auto jordan = operator_();
  // The body is kept whole, not just the words, so that a row can leave a field out or give it the
  // wrong type.
  const struct {
    const char* name;
    std::string token;
    json body;
    int status;
  } cases[] = {
      {"a viewer", viewer(), {{"said", ""}, {"business", kHarbourside}}, 403},
      {"no sign-in", "", {{"said", ""}}, 401},
      {"another business's receptionist", jordan, {{"said", ""}, {"business", kRimu}}, 404},
      {"a business nobody has", jordan, {{"said", ""}, {"business", "qb_org_nowhere"}}, 404},
      {"a business that isn't text", jordan, {{"said", ""}, {"business", 7}}, 422},
      {"no words at all", jordan, {{"business", kHarbourside}}, 422},
      {"words that aren't text", jordan, {{"said", json::array({"hi"})}}, 422},
      {"501 characters", jordan, {{"said", std::string(501, 'a')}}, 422},
      {"500 characters", jordan, {{"said", std::string(500, 'a')}}, 200},
      {"500 characters of two bytes each",
       jordan,
       {{"said",
         [] {
           // U+0101 takes two bytes in UTF-8, so this text is 500 characters and 1,000 bytes. It
           // must be accepted, which a limit counted in bytes would not do.
           std::string text;
           for (int i = 0; i < 500; ++i) {
             text += "\u0101";
           }
           return text;
         }()}},
       200},
      {"an operator with no business named",
       jordan,
       {{"said", "hello"}, {"business", nullptr}},
       200},
      {"an approver", approver(), {{"said", ""}}, 200},
  };
  for (const auto& c : cases) {
    const auto reply = server().post(kPath, c.body, c.token);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.dump();
    if (c.status >= 400) {
      EXPECT_FALSE(reply.body.value("message", "").empty()) << c.name;
    }
  }
  EXPECT_EQ(say(jordan, "", kRimu).body["message"], "That business isn't one of yours.");
  EXPECT_EQ(say(jordan, std::string(501, 'a')).body["message"],
            "What the caller says can be at most 500 characters.");
}

TEST_F(PracticeCall, APracticeCallWritesNothing) {
  // The office stays idle, so only the calls below could write.
  server_.reset();
  app::ApiServerOptions options;
  options.data_folder = data_.path();
  // An hour is far longer than the test runs, so the office's own work doesn't fall between the
  // two readings of the version.
  options.office_interval = std::chrono::hours(1);
  options.log = [](std::string_view) {};
  server_ = std::make_unique<TestServer>(std::move(options));
  // Signing in is itself recorded, so both tokens are fetched before the first reading.
  const auto jordan = operator_();
  const auto mere = admin();

  DataFile file(data_.path());
  // SQLite changes data_version when another connection commits, and the number can be compared
  // only with earlier ones from the same connection. That is why one DataFile serves every
  // reading.
  const auto version = [&] { return file.column("PRAGMA data_version").at(0); };
  const auto before = version();
  for (const char* said : {"", "How much is a call-out?", "Will you do it for $50?",
                           "Can you come Sunday at 8 pm?", "I'd like to book", "I'm Sam",
                           "021 555 0199", "My cylinder leaks", "Do you guarantee it?", "bye"}) {
    turn(jordan, said);
  }
  EXPECT_EQ(version(), before) << "a practice call changed the database";

  // The same look shows a change when there is one.
  ASSERT_EQ(server().send("PUT", "/v1/business", R"({"area": "Wellington"})", mere).status, 200);
  EXPECT_NE(version(), before);
}

}  // namespace
}  // namespace zavo::testing
