/*
 * Drives the front desk pages of the demo businesses over HTTP and checks what they store, refuse
 * and log. Facts live in two places: the approved ones, which callers hear, and a draft that
 * learning, editing, saving or a change of opening hours creates or alters. Only approving moves
 * the draft into the approved facts. The tests change one business as its admin and read it back
 * as a viewer, so most checks also show that the change was kept; a second business, not yet
 * approved, serves for the opposite state.
 */
#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// The id in the address is the organization's id with "qb_" in front; the tokens and the database
// use it without.
const std::string kHarbourside = "qb_" + std::string(demo::kHarbourside);
const std::string kRimu = "qb_" + std::string(demo::kRimuPhysio);

// For characters of several bytes, which the std::string(count, char) constructor can't repeat.
std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

// A complete set of facts that is accepted as it stands, so a refusal must come from the change.
// update replaces whole top-level fields: a change with "faq" swaps the entire list and leaves the
// other three fields alone.
json facts_with(json change) {
  json facts = {
      {"about", "A plumbing business in Wellington."},
      {"hours_note", "Weekdays 7:30 am to 5 pm."},
      {"offerings",
       json::array(
           {{{"name", "Call-out"}, {"description", "The first half hour."}, {"price", "$95"}}})},
      {"faq", json::array({{{"q", "Which areas?"}, {"a", "Wellington and the Hutt."}}})}};
  facts.update(change);
  return facts;
}

class FrontDesk : public DemoServerTest {
 protected:
  // The base class is set up before its helpers are asked for tokens.
  void SetUp() override {
    DemoServerTest::SetUp();
    admin_ = admin();
    operator_token_ = operator_();
    viewer_ = viewer();
  }

  static std::string path(const std::string& rest = "",
                          const std::string& business = kHarbourside) {
    return "/v1/products/quen/businesses/" + business + "/frontdesk" + rest;
  }
  // Reads as a member of the business asked for. Any business other than Harbourside gets the
  // token of a Rimu member, so a third one would need a token of its own here.
  json record(const std::string& business = kHarbourside) {
    const auto reply =
        server().get(path("", business),
                     business == kHarbourside ? viewer_ : token("usr_tom", demo::kRimuPhysio));
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body;
  }
  // Posts to Harbourside as its admin and leaves the status unchecked, so the tests can use it for
  // refusals too. A nullptr body is sent as JSON null, for the actions that take no details.
  JsonReply change(const std::string& rest, const json& body) {
    return server().post(path(rest), body, admin_);
  }
  // A missing step is reported and gives an empty object. Reading "done" from that as a bool then
  // throws, so the test can't pass by accident.
  static json step(const json& record, const std::string& key) {
    for (const auto& step : record["steps"]) {
      if (step["key"] == key) {
        return step;
      }
    }
    ADD_FAILURE() << "no step " << key;
    return json::object();
  }

  std::string admin_, operator_token_, viewer_;
};

TEST_F(FrontDesk, EveryMemberReadsTheRecordOfTheDemoBusinesses) {
  const json harbourside = record();
  EXPECT_TRUE(harbourside["facts_approved"].get<bool>());
  EXPECT_FALSE(harbourside.contains("draft"));
  EXPECT_EQ(harbourside["caller"]["assistant_name"], "Kiri");
  EXPECT_TRUE(harbourside["caller"]["answering"].get<bool>());
  EXPECT_EQ(harbourside["plan"], (json{{"active", true}, {"name", "Growth"}}));
  // phone_line and the five steps in the loop make up all six, so a new step fails here until a
  // test says whether it is done.
  ASSERT_EQ(harbourside["steps"].size(), 6u);
  EXPECT_FALSE(step(harbourside, "phone_line")["done"].get<bool>());
  for (const char* done : {"facts", "caller", "voice", "practice", "answering"}) {
    EXPECT_TRUE(step(harbourside, done)["done"].get<bool>()) << done;
  }
  // Starts as true so that a list without call_recording fails the check after the loop as well.
  bool recording_offered = true;
  for (const auto& feature : harbourside["phone_features"]) {
    if (feature["key"] == "call_recording") {
      recording_offered = feature["available"].get<bool>();
      EXPECT_FALSE(feature["on"].get<bool>());
    }
  }
  EXPECT_FALSE(recording_offered);

  // The other business is in the opposite state: nothing approved, a draft with open questions,
  // not answering and no active plan. Later tests start from that state.
  const json rimu = record(kRimu);
  EXPECT_FALSE(rimu["facts_approved"].get<bool>());
  ASSERT_TRUE(rimu.contains("draft"));
  EXPECT_FALSE(rimu["draft"]["facts"]["questions_for_owner"].empty());
  EXPECT_FALSE(rimu["caller"]["answering"].get<bool>());
  EXPECT_EQ(rimu["plan"]["active"], false);
}

TEST_F(FrontDesk, LearningFromPastedDetailsDraftsFacts) {
  const std::string details =
      "Harbourside Plumbing & Gas fixes blocked drains and hot water cylinders in Wellington. "
      "Open weekdays 7:30 am to 5 pm. Call-out $95.";
  // The spaces around the text are there to be trimmed.
  const auto learned = change("/learn", {{"text", "  " + details + "  "}});
  ASSERT_EQ(learned.status, 200) << learned.body.dump();
  ASSERT_TRUE(learned.body.contains("draft"));
  EXPECT_EQ(learned.body["draft"]["source"], "your details");
  for (const char* key : {"about", "hours_note", "offerings", "faq", "questions_for_owner"}) {
    EXPECT_TRUE(learned.body["draft"]["facts"].contains(key)) << key;
  }
  EXPECT_TRUE(learned.body["facts_approved"].get<bool>()) << "the approved facts stay";
  // Read again as a viewer, which shows the draft was stored and not just returned.
  EXPECT_EQ(record()["draft"], learned.body["draft"]);

  // The limits are 20 and 4000 characters, counted after trimming: 19 letters with three spaces on
  // either side are 25 characters as sent and are still refused.
  const struct {
    const char* name;
    json body;
    int status;
  } cases[] = {
      {"19 characters", {{"text", std::string(19, 'a')}}, 422},
      {"20 characters", {{"text", std::string(20, 'a')}}, 200},
      {"19 characters once trimmed", {{"text", "   " + std::string(19, 'a') + "   "}}, 422},
      {"4000 characters", {{"text", std::string(4000, 'a')}}, 200},
      {"4001 characters", {{"text", std::string(4001, 'a')}}, 422},
      {"nothing", json::object(), 422},
      {"text that isn't text", {{"text", 42}}, 422},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(change("/learn", c.body).status, c.status) << c.name;
  }
}

TEST_F(FrontDesk, AnAddressInsideThisMachineIsNotRead) {
  // Loopback by number, loopback by name and a private range: the name has to be refused as well,
  // not only addresses written in digits.
  for (const char* address :
       {"http://127.0.0.1:8000/", "http://localhost/about", "http://10.0.0.5/"}) {
    const auto refused = change("/learn", {{"url", address}});
    EXPECT_EQ(refused.status, 422) << address;
    EXPECT_FALSE(refused.body.value("message", "").empty()) << address;
  }
  EXPECT_EQ(change("/learn", {{"url", "http://127.0.0.1/"}}).body["message"],
            "That address points inside a private network, so ZAVO ONE won't read it.");
  // This business starts without a draft, so none may appear after the refusals.
  EXPECT_FALSE(record().contains("draft")) << "nothing was drafted";
}

TEST_F(FrontDesk, EditSaveApproveAndDiscardMoveTheDraftAlong) {
  // Kept for comparison: it has to stay the same until the approval below.
  const json approved = record()["facts"];
  const auto edit = change("/edit", nullptr);
  ASSERT_EQ(edit.status, 200) << edit.body.dump();
  EXPECT_EQ(edit.body["draft"]["source"], "your approved facts");
  json expected = approved;
  // A draft carries a list of questions for the owner that approved facts don't have. Started from
  // approved facts, that list is empty.
  expected["questions_for_owner"] = json::array();
  EXPECT_EQ(edit.body["draft"]["facts"], expected);

  // Adds one question to a copy of the approved facts and sends the whole set, because saving
  // replaces the draft's facts rather than adding to them.
  json changed = approved;
  changed["faq"].push_back({{"q", "Do you fix gas heaters?"}, {"a", "Yes, with a certificate."}});
  const auto saved = change("/facts", changed);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["draft"]["source"], "your approved facts") << "the source stays";
  EXPECT_EQ(saved.body["draft"]["facts"]["faq"].size(), approved["faq"].size() + 1);
  EXPECT_EQ(saved.body["facts"], approved) << "nothing is approved by saving";
  // With a draft at hand, editing returns that draft. A fresh copy of the approved facts would
  // lose what was just saved.
  EXPECT_EQ(change("/edit", nullptr).body["draft"], saved.body["draft"])
      << "editing again keeps the draft";

  // Approving puts the draft's facts in place of the approved ones and removes the draft, so a
  // second approval has nothing to work on and gets 409.
  const auto approving = change("/approve", nullptr);
  ASSERT_EQ(approving.status, 200) << approving.body.dump();
  EXPECT_FALSE(approving.body.contains("draft"));
  EXPECT_EQ(approving.body["facts"], changed);
  const auto nothing = change("/approve", nullptr);
  EXPECT_EQ(nothing.status, 409);
  EXPECT_EQ(nothing.body["message"], "There is no draft to approve. Make changes first.");

  // The new draft starts from the facts just approved; dropping it must leave those facts as they
  // are.
  ASSERT_EQ(change("/edit", nullptr).status, 200);
  const auto discarded = change("/discard", nullptr);
  ASSERT_EQ(discarded.status, 200);
  EXPECT_FALSE(discarded.body.contains("draft"));
  EXPECT_EQ(discarded.body["facts"], changed);
  EXPECT_EQ(change("/discard", nullptr).status, 200) << "discarding nothing is fine";
}

// Callers hear the hours in the approved facts, so a change of hours in Settings doesn't reach
// them unasked: it asks the owner to check the facts' hours, in a draft they approve.
TEST_F(FrontDesk, AChangeOfHoursInSettingsAsksTheOwnerToReviewTheFacts) {
  // Sends only the settings to change. The token decides which business they belong to.
  const auto settings = [&](const json& changes, const std::string& who) {
    const auto reply = server().send("PUT", "/v1/business", changes.dump(), who);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
  };
  // The caller supplies the words between "changed" and the full stop with their own lead: " to
  // Monday..." for hours, ": closed every day" for none.
  const auto asked = [](const std::string& hours) {
    return "Your opening hours in Settings changed" + hours +
           ". Check the hours your receptionist tells callers, then approve.";
  };
  // null closes a day. All seven are named because days left out keep their hours, as the Saturday
  // change below shows: its question still lists Monday to Friday.
  const json closed_week = {{"mon", nullptr}, {"tue", nullptr}, {"wed", nullptr}, {"thu", nullptr},
                            {"fri", nullptr}, {"sat", nullptr}, {"sun", nullptr}};
  const json approved = record()["facts"];

  // A setting other than the hours comes first, to show that it starts no draft.
  settings({{"area", "Porirua"}}, admin_);
  EXPECT_FALSE(record().contains("draft")) << "only a change of hours asks";

  settings({{"hours", {{"sat", {"08:00", "12:00"}}}}}, admin_);
  const json flagged = record();
  EXPECT_EQ(flagged["facts"], approved) << "callers still hear the approved facts";
  EXPECT_EQ(flagged["draft"]["source"], "your approved facts");
  // Days with the same hours are told as one range, so the question reads Monday to Friday and
  // then Saturday. Once checked, the list is taken out so that the rest can be compared with the
  // approved facts.
  json drafted = flagged["draft"]["facts"];
  EXPECT_EQ(drafted["questions_for_owner"],
            json::array({asked(" to Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm")}));
  drafted.erase("questions_for_owner");
  EXPECT_EQ(drafted, approved);
  // Settings now open Saturday morning, yet the practice answer still says closed: it is given
  // from the approved facts, not from Settings or the draft.
  const auto practice =
      server().post("/v1/phone/practice", {{"said", "Are you open on Saturday?"}}, operator_token_);
  EXPECT_EQ(practice.body["answer"],
            "We're closed on Saturday. Our hours are Monday to Friday 7:30 am to 5 pm.");

  // The owner's edits stay, and a later change replaces the question rather than adding one.
  drafted["hours_note"] = "Weekdays 7:30 am to 5 pm, Saturday 8 am to 12 pm.";
  // Saves the owner's new note without a question list. The next change of hours has to leave that
  // note alone and end with exactly one question.
  ASSERT_EQ(change("/facts", drafted).status, 200);
  settings({{"hours", closed_week}}, admin_);
  const json again = record()["draft"]["facts"];
  EXPECT_EQ(again["hours_note"], drafted["hours_note"]);
  EXPECT_EQ(again["questions_for_owner"], json::array({asked(": closed every day")}));

  const auto approving = change("/approve", nullptr);
  // Approval isn't blocked by the open question. It makes the edited note the one callers hear,
  // and the question goes away with the draft.
  ASSERT_EQ(approving.status, 200) << approving.body.dump();
  EXPECT_FALSE(approving.body.contains("draft")) << "approving answers the question";
  EXPECT_EQ(approving.body["facts"]["hours_note"], drafted["hours_note"]);

  // A draft not yet approved is asked too; with neither facts nor a draft nothing is.
  const auto hannah = token("usr_hannah", demo::kRimuPhysio);
  // This draft has questions of its own. They must stay in order, with the one about hours added
  // at the end.
  const auto rimu_questions = record(kRimu)["draft"]["facts"]["questions_for_owner"];
  settings({{"hours", {{"sat", {"08:00", "12:00"}}}}}, hannah);
  json expected = rimu_questions;
  expected.push_back(asked(" to Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm"));
  EXPECT_EQ(record(kRimu)["draft"]["facts"]["questions_for_owner"], expected);
  // Discarding leaves this business with neither approved facts nor a draft, so the change of
  // hours that follows has nothing to ask about and must not start one.
  ASSERT_EQ(server().post(path("/discard", kRimu), nullptr, hannah).status, 200);
  settings({{"hours", closed_week}}, hannah);
  EXPECT_FALSE(record(kRimu).contains("draft"));
}

TEST_F(FrontDesk, FactsThatPromiseWhatCantBeCheckedAreHeld) {
  // Each message names the part at fault, then this text, then the words found. For an answer the
  // part is its question in curly quotes, for a service its name.
  const std::string tail = " promises something your receptionist can't check (";
  const struct {
    const char* name;
    // Laid over facts that are accepted, so the promise in it is the only ground for refusal.
    json change;
    std::string message;  // empty: saved
  } cases[] = {
      {"a guarantee in an answer",
       {{"faq", json::array({{{"q", "Is the work covered?"}, {"a", "Every job is guaranteed."}}})}},
       "The answer to \u201cIs the work covered?\u201d" + tail +
           "guaranteed). Change it and save again."},
      {"a guarantee in capitals",
       {{"faq", json::array({{{"q", "Warranty?"}, {"a", "GUARANTEE on all parts"}}})}},
       "The answer to \u201cWarranty?\u201d" + tail + "guarantee). Change it and save again."},
      {"100 percent",
       {{"faq", json::array({{{"q", "Happy?"}, {"a", "100% of customers are."}}})}},
       "The answer to \u201cHappy?\u201d" + tail + "100%). Change it and save again."},
      {"always on time",
       {{"hours_note", "We are always on time."}},
       "The note about your hours" + tail + "always on time). Change it and save again."},
      {"never",
       {{"about", "We never charge extra."}},
       "What it says about the business" + tail + "never). Change it and save again."},
      {"a cure",
       {{"faq", json::array({{{"q", "Back pain?"}, {"a", "Our massage cures it."}}})}},
       "The answer to \u201cBack pain?\u201d" + tail + "cures). Change it and save again."},
      {"fixed for good",
       {{"offerings", json::array({{{"name", "Back treatment"},
                                    {"description", "We fix your back for good."},
                                    {"price", "$80"}}})}},
       "The service \u201cBack treatment\u201d" + tail +
           "fix your back for good). Change it and save again."},
      {"free with a price",
       {{"offerings",
         json::array({{{"name", "Free quote"}, {"description", ""}, {"price", "$50"}}})}},
       "The service \u201cFree quote\u201d" + tail +
           "free, with a price of $50). Change it and save again."},
      {"free without a price",
       {{"offerings", json::array({{{"name", "Free quote"}, {"description", ""}, {"price", ""}}})}},
       ""},
      {"free at no cost",
       {{"offerings",
         json::array({{{"name", "Free quote"}, {"description", ""}, {"price", "$0"}}})}},
       ""},
      {"a word that only contains one",
       {{"about", "Secure parking, never-ending smiles"}},
       "What it says about the business" + tail + "never). Change it and save again."},
      {"words that only contain them",
       {{"about", "Secure parking behind the Neverland cafe."}},
       ""},
      {"plain facts", json::object(), ""},
  };
  // Words match whole and in any case. "Secure" and "Neverland" pass although they contain cure
  // and never, while the hyphen in "never-ending" ends a word, so never is found. A phrase can
  // have words inside it, as in "fix your back for good". Free is held only beside a price that
  // isn't nothing: "$50" is refused, an empty price and "$0" are saved. The message gives the
  // found words in small letters, so "GUARANTEE" becomes "guarantee".
  for (const auto& c : cases) {
    const auto reply = change("/facts", facts_with(c.change));
    if (c.message.empty()) {
      EXPECT_EQ(reply.status, 200) << c.name << ": " << reply.body.dump();
    } else {
      EXPECT_EQ(reply.status, 422) << c.name;
      EXPECT_EQ(reply.body["message"], c.message) << c.name;
    }
  }

  // A draft that got a promise some other way is still held when approved.
  DataFile file(data_.path());
  // Writes into the stored draft directly and so goes around the check made on saving. The row is
  // found by the organization's id, without "qb_".
  ASSERT_EQ(file.run("UPDATE quen_front_desks SET data = json_set(data, '$.draft.facts.about', "
                     "'Results guaranteed.') WHERE organization_id = ?1",
                     {std::string(demo::kHarbourside)}),
            "");
  // Approving runs the same check and gives the same message, so what callers hear doesn't depend
  // on how a draft was filled.
  const auto approving = change("/approve", nullptr);
  EXPECT_EQ(approving.status, 422);
  EXPECT_EQ(approving.body["message"],
            "What it says about the business" + tail + "guaranteed). Change it and save again.");
}

TEST_F(FrontDesk, FactsKeepToTheirShapeAndLengths) {
  // Both items are valid as they are, the service even with an empty description. Each case spoils
  // or stretches a single field.
  const json offering = {{"name", "Call-out"}, {"description", ""}, {"price", "$95"}};
  const json answer = {{"q", "Which areas?"}, {"a", "Wellington."}};
  const auto offerings = [](json item) { return json{{"offerings", json::array({item})}}; };
  const auto faq = [](json item) { return json{{"faq", json::array({item})}}; };
  // Takes the item by value, so the shared service and answer stay unchanged from one case to the
  // next.
  const auto with = [](json item, const char* key, std::string value) {
    item[key] = std::move(value);
    return item;
  };
  // Limits come in pairs, the last length saved and the first refused. They count characters, not
  // bytes: 2000 times U+0101 is 4000 bytes and is saved. A name of two spaces counts as no name.
  // Lists stop at 40 items, and a value of the wrong kind is refused like one that is too long.
  const struct {
    const char* name;
    json change;
    bool saved;
  } cases[] = {
      {"about at 2000", {{"about", std::string(2000, 'a')}}, true},
      {"about at 2001", {{"about", std::string(2001, 'a')}}, false},
      {"about counted in characters", {{"about", repeat("\u0101", 2000)}}, true},
      {"hours at 500", {{"hours_note", std::string(500, 'h')}}, true},
      {"hours at 501", {{"hours_note", std::string(501, 'h')}}, false},
      {"name at 120", offerings(with(offering, "name", std::string(120, 'n'))), true},
      {"name at 121", offerings(with(offering, "name", std::string(121, 'n'))), false},
      {"no name", offerings(with(offering, "name", "  ")), false},
      {"price at 60", offerings(with(offering, "price", std::string(60, '9'))), true},
      {"price at 61", offerings(with(offering, "price", std::string(61, '9'))), false},
      {"question at 300", faq(with(answer, "q", std::string(300, 'q'))), true},
      {"question at 301", faq(with(answer, "q", std::string(301, 'q'))), false},
      {"answer at 600", faq(with(answer, "a", std::string(600, 'a'))), true},
      {"answer at 601", faq(with(answer, "a", std::string(601, 'a'))), false},
      {"no answer", faq(with(answer, "a", "")), false},
      {"40 services", {{"offerings", json(std::vector<json>(40, offering))}}, true},
      {"41 services", {{"offerings", json(std::vector<json>(41, offering))}}, false},
      {"41 questions", {{"faq", json(std::vector<json>(41, answer))}}, false},
      {"services not a list", {{"offerings", "Call-out"}}, false},
      {"a service not an object", {{"offerings", json::array({"Call-out"})}}, false},
      {"about not text", {{"about", 12}}, false},
  };
  for (const auto& c : cases) {
    const auto reply = change("/facts", facts_with(c.change));
    EXPECT_EQ(reply.status, c.saved ? 200 : 422) << c.name << ": " << reply.body.dump();
    // The wording is left open here; a refusal only has to say something.
    if (!c.saved) {
      EXPECT_FALSE(reply.body.value("message", "").empty()) << c.name;
    }
  }
}

TEST_F(FrontDesk, CallerDetailsKeepToTheirLimits) {
  // A phone number may have a plus, brackets, spaces and a hyphen, or be empty, but "ext" makes it
  // a refusal. A body has to hold exactly one kind of change: name and answering together are
  // refused, whereas name and greeting, sent together below, both belong to the caller's details.
  const struct {
    const char* name;
    json body;
    int status;
  } cases[] = {
      {"name at 30", {{"assistant_name", std::string(30, 'k')}}, 200},
      {"name at 31", {{"assistant_name", std::string(31, 'k')}}, 422},
      {"greeting at 500", {{"greeting", std::string(500, 'g')}}, 200},
      {"greeting at 501", {{"greeting", std::string(501, 'g')}}, 422},
      {"a written phone number", {{"transfer_phone", "+64 (4) 555-0142"}}, 200},
      {"no phone number", {{"transfer_phone", ""}}, 200},
      {"a phone number with words", {{"transfer_phone", "04 555 0142 ext 2"}}, 422},
      {"a phone number at 31", {{"transfer_phone", std::string(31, '4')}}, 422},
      {"a name that isn't text", {{"assistant_name", 7}}, 422},
      {"nothing", json::object(), 422},
      {"two kinds of change at once", {{"assistant_name", "Kiri"}, {"answering", false}}, 422},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(change("/caller", c.body).status, c.status) << c.name;
  }
  // The accepted cases above have already changed this record, so both fields are set anew. The
  // table never touched the voice, which is why it still has its first value.
  const auto named = change("/caller", {{"assistant_name", "  Moana  "}, {"greeting", "Kia ora!"}});
  ASSERT_EQ(named.status, 200);
  EXPECT_EQ(named.body["caller"]["assistant_name"], "Moana");
  EXPECT_EQ(named.body["caller"]["greeting"], "Kia ora!");
  EXPECT_EQ(named.body["caller"]["voice_id"], "aroha") << "what wasn't sent stays";
  EXPECT_TRUE(step(named.body, "caller")["done"].get<bool>());
  // An empty name is stored rather than refused, and it opens the caller step again.
  const auto unnamed = change("/caller", {{"assistant_name", ""}});
  EXPECT_FALSE(step(unnamed.body, "caller")["done"].get<bool>());
}

TEST_F(FrontDesk, FeaturesAndAnsweringSwitchOneAtATime) {
  // A missing feature is reported as a failure, because the false returned here would by itself
  // look like a feature that is off.
  const auto feature_on = [](const json& record, const std::string& key) {
    for (const auto& feature : record["phone_features"]) {
      if (feature["key"] == key) {
        return feature["on"].get<bool>();
      }
    }
    ADD_FAILURE() << "no feature " << key;
    return false;
  };
  // Switched off first and then on, so each request has something to change and the last one puts
  // the feature back.
  const auto off = change("/caller", {{"features", {{"after_hours", false}}}});
  ASSERT_EQ(off.status, 200) << off.body.dump();
  EXPECT_FALSE(feature_on(off.body, "after_hours"));
  EXPECT_TRUE(
      feature_on(change("/caller", {{"features", {{"after_hours", true}}}}).body, "after_hours"));

  // Only switching it on is refused. Switching off what isn't offered changes nothing and is
  // accepted.
  const auto recording = change("/caller", {{"features", {{"call_recording", true}}}});
  EXPECT_EQ(recording.status, 422);
  EXPECT_EQ(recording.body["message"],
            "Call recording isn't offered yet, so it can't be switched on.");
  EXPECT_EQ(change("/caller", {{"features", {{"call_recording", false}}}}).status, 200);

  // A request holds exactly one known feature with true or false. None, two, a name that isn't
  // known, a word as the value and a list are all refused.
  const struct {
    const char* name;
    json features;
  } refused[] = {
      {"unknown", {{"teleport", true}}},
      {"two at once", {{"after_hours", true}, {"call_summaries", true}}},
      {"not true or false", {{"after_hours", "yes"}}},
      {"none", json::object()},
      {"not an object", json::array({"after_hours"})},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(change("/caller", {{"features", c.features}}).status, 422) << c.name;
  }

  // Answering is a step too, so stopping opens it again and starting closes it.
  const auto stopped = change("/caller", {{"answering", false}});
  ASSERT_EQ(stopped.status, 200);
  EXPECT_FALSE(step(stopped.body, "answering")["done"].get<bool>());
  EXPECT_TRUE(step(change("/caller", {{"answering", true}}).body, "answering")["done"].get<bool>());
  // Only a real true or false counts; the text "on" is refused.
  EXPECT_EQ(change("/caller", {{"answering", "on"}}).status, 422);

  // Rimu hasn't approved anything yet, so its receptionist can't start answering.
  const auto hannah = token("usr_hannah", demo::kRimuPhysio);
  const auto early = server().post(path("/caller", kRimu), {{"answering", true}}, hannah);
  // 409 and not 422: the request is well formed, and the same one was accepted for Harbourside
  // above. It is the state of the business that stands in the way.
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(early.body["message"],
            "Approve what the receptionist may say before it starts answering calls.");
}

TEST_F(FrontDesk, TheVoiceIsOneOfTheCatalogue) {
  const auto chosen = change("/voice", {{"voice_id", "tama"}});
  ASSERT_EQ(chosen.status, 200) << chosen.body.dump();
  EXPECT_EQ(chosen.body["caller"]["voice_id"], "tama");
  // An unknown name, an empty one, a number and null all get the same message, so a value of the
  // wrong type is treated as a voice that isn't in the list.
  for (const json& unknown : {json("nobody"), json(""), json(3), json()}) {
    const auto refused = change("/voice", {{"voice_id", unknown}});
    EXPECT_EQ(refused.status, 422) << unknown;
    EXPECT_EQ(refused.body["message"], "That isn't one of the voices. Choose one from the list.");
  }
  // The refusals must leave the earlier choice in place.
  EXPECT_EQ(record()["caller"]["voice_id"], "tama");
}

TEST_F(FrontDesk, OnlyAnAdminChangesAnything) {
  // Compared with the record at the end, so a request that is refused but still changes something
  // is caught too.
  const json before = record();
  const struct {
    const char* rest;
    json body;
  } changes[] = {
      {"/learn", {{"text", "A plumbing business in Wellington, open weekdays."}}},
      {"/edit", nullptr},
      {"/facts", facts_with(json::object())},
      {"/approve", nullptr},
      {"/discard", nullptr},
      {"/caller", {{"assistant_name", "Moana"}}},
      {"/caller", {{"answering", false}}},
      {"/caller", {{"features", {{"after_hours", false}}}}},
      {"/voice", {{"voice_id", "tama"}}},
  };
  // The role is checked before anything else about the request. Approving shows it: there is no
  // draft, so an admin would get 409, but an operator and a viewer get 403. The other bodies are
  // ones an admin could send, which leaves the role as the only ground for refusal.
  for (const auto& c : changes) {
    for (const auto* who : {&operator_token_, &viewer_}) {
      const auto reply = server().post(path(c.rest), c.body, *who);
      EXPECT_EQ(reply.status, 403) << c.rest;
      EXPECT_EQ(reply.body["message"], "Only an admin can do that.") << c.rest;
    }
  }
  EXPECT_EQ(record(), before);

  // Each change by an admin is in the activity log.
  ASSERT_EQ(change("/voice", {{"voice_id", "isla"}}).status, 200);
  // The log may hold other events, so one that has both the action and the admin's name is enough.
  // A viewer reads it, which shows that the log isn't for admins alone.
  bool logged = false;
  const json events = server().get("/v1/audit-events", viewer_).body["events"];
  for (const auto& event : events) {
    logged = logged ||
             (event["action"] == "quen.frontdesk.voice" && event["actor_name"] == "Mere Tawhiri");
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace zavo::testing
