// Who gets an e-mail summary after calls come in: the admin's settings, and the summaries an
// import puts in the development outbox.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "demo/demo_people.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

const std::string kHarbourside(demo::kHarbourside);
const std::string kRimuPhysio(demo::kRimuPhysio);
const std::string kWhenSentence =
    "Choose when summaries are sent: after every call, only when a call needs a follow-up, or "
    "never.";
// Both addresses share the domain that the log test searches for, so a leak of either one would be
// found there.
const std::string kOffice = "office@harbourside.example.nz";
const std::string kMere = "mere.summaries@harbourside.example.nz";

// The demo data with the authentication stand-in on, whose outbox the summaries go to.
class CallSummaries : public ::testing::Test {
 protected:
  // The server runs on this test's own data folder. Each token is for one person at one business,
  // so the same person needs another login to act at another business.
  void SetUp() override {
    settings::ServerSettings settings;
    settings.auth_service = settings::AuthServiceSettings{};
    // The demo accounts' passwords are hashed at start; the test needs no real strength.
    settings.auth_stand_in.password_iterations = 1000;
    server_ = std::make_unique<TestServer>(data_.path(), settings);
    mere_ = server_->dev_login("usr_mere", kHarbourside);
    jordan_ = server_->dev_login("usr_jordan", kHarbourside);
  }

  TestServer& server() { return *server_; }
  // Returns the reply unchecked, because many tests expect a refusal; callers look at the status
  // themselves.
  JsonReply save(const json& body, const std::string& token) {
    return server().post("/v1/phone/summary-settings", body, token);
  }
  // Reads the settings of the business the token was issued for and expects the read to succeed.
  json settings(const std::string& token) {
    const auto reply = server().get("/v1/phone/summary-settings", token);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body;
  }
  // Every message in the outbox, newest first, read with the data folder's key as the
  // end-to-end tests read it.
  json outbox() {
    // The key is the first line of the file, without its line break. The server must have written
    // the file before this runs.
    std::ifstream key_file(data_.path() / "outbox.key");
    std::string key;
    std::getline(key_file, key);
    const auto reply = server().send("GET", "/dev/outbox", "", {}, {}, {{"X-Outbox-Key", key}});
    EXPECT_EQ(reply.status, 200);
    return reply.body["messages"];
  }
  // The comparison is exact, upper and lower case included. The import test saves an address with
  // capitals and looks it up in lower case, so it also shows that the outbox holds the address in
  // lower case.
  json mail_to(const std::string& address) {
    json mail = json::array();
    for (const auto& message : outbox()) {
      if (message["to"] == address) {
        mail.push_back(message);
      }
    }
    return mail;
  }
  json calls() { return server().get("/v1/quen/calls", jordan_).body["calls"]; }
  // The calls an operator's import brought.
  json import_calls() {
    // An import replies with a count, not with the calls, so the new ones are found by comparing
    // the ids listed before and after it.
    std::set<std::string> before;
    for (const auto& call : calls()) {
      before.insert(call["id"].get<std::string>());
    }
    const auto reply = server().post("/v1/quen/sync", json::object(), jordan_);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    json imported = json::array();
    for (const auto& call : calls()) {
      if (!before.contains(call["id"].get<std::string>())) {
        imported.push_back(call);
      }
    }
    // Ties the difference to the server's own count. A new call missing from the list would make
    // the two disagree.
    EXPECT_EQ(imported.size(), reply.body["imported"]);
    return imported;
  }
  // Takes the first event as the latest, so call it straight after the import it is meant to
  // describe.
  json last_import_event() {
    return server().get("/v1/audit-events?category=quen", mere_).body["events"][0];
  }

  // Declared before the server so that it is destroyed after it: members go in reverse order, and
  // the server must not outlive its folder.
  TempFolder data_;
  std::unique_ptr<TestServer> server_;
  std::string mere_;
  std::string jordan_;
};

// Numbers the addresses from 1, so a count of 2 gives staff1@ and staff2@ at the domain. Equal
// counts give equal lists, which lets a case state its expected list by calling this again.
json addresses(int count, const char* domain = "harbourside.example.nz") {
  json list = json::array();
  for (int i = 1; i <= count; ++i) {
    list.push_back("staff" + std::to_string(i) + "@" + domain);
  }
  return list;
}

// Reads the defaults through a person who may not change them, so this also shows that reading
// needs no admin.
TEST_F(CallSummaries, UntilSavedNobodyGetsThemAndOnlyForFollowUps) {
  const std::string ana = server().dev_login("usr_ana", kHarbourside);
  EXPECT_EQ(settings(ana), (json{{"recipients", json::array()}, {"when", "follow_up_only"}}));
}

TEST_F(CallSummaries, TheAdminsListIsCleanedOrRefusedWithASentence) {
  // Twenty entries, the second ten differing from the first only in the case of the domain. Ten
  // are saved, in their first spelling, which shows that repeats are dropped before the limit of
  // ten is applied.
  json ten_and_repeats = addresses(10);
  for (const auto& address : addresses(10, "HARBOURSIDE.example.nz")) {
    ten_and_repeats.push_back(address);
  }
  // The last field is the saved settings for a case that expects 200 and the message for one that
  // expects 422.
  const struct {
    const char* name;
    json body;
    int status;
    json saved_or_message;
  } cases[] = {
      {"two, trimmed, blanks dropped",
       {{"recipients", {" Office@Harbourside.example.nz ", "", kMere}}, {"when", "every_call"}},
       200,
       {{"recipients", {"Office@Harbourside.example.nz", kMere}}, {"when", "every_call"}}},
      {"ten once repeats in another case are gone",
       {{"recipients", ten_and_repeats}, {"when", "follow_up_only"}},
       200,
       {{"recipients", addresses(10)}, {"when", "follow_up_only"}}},
      {"nobody, never",
       {{"recipients", json::array()}, {"when", "off"}},
       200,
       {{"recipients", json::array()}, {"when", "off"}}},
      {"eleven",
       {{"recipients", addresses(11)}, {"when", "every_call"}},
       422,
       "At most 10 addresses can get call summaries."},
      {"a bad address is named",
       {{"recipients", {kOffice, "mere@harbourside"}}, {"when", "off"}},
       422,
       "\u201cmere@harbourside\u201d isn't an e-mail address."},
      {"an address that would add a header line",
       {{"recipients", {"office@harbourside.example.nz\r\nBcc: x@y.nz"}}, {"when", "off"}},
       422,
       "\u201coffice@harbourside.example.nz\r\nBcc: x@y.nz\u201d isn't an e-mail address."},
      {"when is not one of the three",
       {{"recipients", {kOffice}}, {"when", "always"}},
       422,
       kWhenSentence},
      {"when is missing", {{"recipients", {kOffice}}}, 422, kWhenSentence},
      {"when is not text", {{"recipients", {kOffice}}, {"when", true}}, 422, kWhenSentence},
      {"recipients are not a list",
       {{"recipients", kOffice}, {"when", "every_call"}},
       422,
       "Send the addresses for call summaries as a list."},
      {"recipients are missing",
       {{"when", "every_call"}},
       422,
       "Send the addresses for call summaries as a list."},
      {"an address is not text",
       {{"recipients", {kOffice, 7}}, {"when", "every_call"}},
       422,
       "Each address for call summaries must be text."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, because the accepted cases change the settings as the loop goes
    // on. A refused one is compared with whatever the last accepted one left behind.
    const json before = settings(mere_);
    const auto reply = save(c.body, mere_);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    if (c.status == 200) {
      EXPECT_EQ(reply.body, c.saved_or_message);
      // Read with another person's token, which shows that the settings belong to the business and
      // not to whoever saved them.
      EXPECT_EQ(settings(jordan_), c.saved_or_message) << "read back as saved";
    } else {
      EXPECT_EQ(reply.body["message"], c.saved_or_message);
      EXPECT_EQ(settings(mere_), before) << "a refused list changes nothing";
    }
  }
}

// Being logged in at the right business is not enough, and neither is being an admin somewhere
// else: the role held at the token's business decides.
TEST_F(CallSummaries, OnlyAnAdminOfThatBusinessChangesThem) {
  const json wanted = {{"recipients", {kOffice}}, {"when", "every_call"}};
  for (const char* person : {"usr_ana", "usr_jordan", "usr_sam"}) {
    SCOPED_TRACE(person);
    const auto reply = save(wanted, server().dev_login(person, kHarbourside));
    EXPECT_EQ(reply.status, 403);
    EXPECT_TRUE(reply.body["message"].is_string());
  }
  // Mere is an approver at Rimu Street Physio, whatever she is at Harbourside.
  EXPECT_EQ(save(wanted, server().dev_login("usr_mere", kRimuPhysio)).status, 403);
  // None of the four refused saves left anything behind. The list is still the empty default.
  EXPECT_EQ(settings(mere_)["recipients"], json::array());

  const std::string hannah = server().dev_login("usr_hannah", kRimuPhysio);
  ASSERT_EQ(save(wanted, hannah).status, 200);
  EXPECT_EQ(settings(hannah)["recipients"], json::array({kOffice}));
  EXPECT_EQ(settings(mere_)["recipients"], json::array()) << "each business has its own";
}

// Each save is followed at once by a read of the newest event in the category, so the order of the
// cases does not matter. The sentence has to get "1 address" and "2 addresses" right, and
// switching off has wording of its own.
TEST_F(CallSummaries, TheLogCountsTheAddressesWithoutNamingThem) {
  const struct {
    json body;
    std::string sentence;
  } cases[] = {
      {{{"recipients", {kOffice, kMere}}, {"when", "every_call"}},
       "Mere Tawhiri set call summaries to go to 2 addresses after every call."},
      {{{"recipients", {kOffice}}, {"when", "follow_up_only"}},
       "Mere Tawhiri set call summaries to go to 1 address when a call needs a follow-up."},
      {{{"recipients", {kOffice}}, {"when", "off"}}, "Mere Tawhiri switched call summaries off."},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(save(c.body, mere_).status, 200);
    const json event =
        server().get("/v1/audit-events?category=call_summaries", mere_).body["events"][0];
    EXPECT_EQ(event["sentence"], c.sentence);
    // The log holds a number here, not the list. It still counts the saved addresses when
    // summaries are switched off.
    EXPECT_EQ(event["metadata"]["recipients"], c.body["recipients"].size());
    EXPECT_EQ(event["metadata"]["when"], c.body["when"]);
    // Searches the whole event as text, so an address in any field would be caught, not only one
    // in the sentence.
    EXPECT_EQ(event.dump().find("harbourside.example.nz"), std::string::npos) << event.dump();
  }
}

TEST_F(CallSummaries, AnImportKeepsOneSummaryPerCallForEachRecipientInTheOutbox) {
  ASSERT_EQ(save({{"recipients", {"Office@Harbourside.example.nz", kMere}}, {"when", "every_call"}},
                 mere_)
                .status,
            200);
  const json imported = import_calls();
  // With no calls imported, the loops below would have nothing to compare and would pass without
  // proving anything.
  ASSERT_FALSE(imported.empty());
  for (const auto& address : {kOffice, kMere}) {
    SCOPED_TRACE(address);
    const json mail = mail_to(address);
    ASSERT_EQ(mail.size(), imported.size());
    // A multiset, because two calls can share a subject: two callers without a name both give
    // "Call summary: a caller", and both messages must be there.
    std::multiset<std::string> subjects;
    for (const auto& message : mail) {
      subjects.insert(message["subject"].get<std::string>());
      const std::string text = message["text"];
      EXPECT_NE(text.find("When: "), std::string::npos) << text;
      EXPECT_NE(text.find("Outcome: "), std::string::npos) << text;
      // The summary stays in the outbox, so it does not say it was sent.
      const std::string kSignature =
          "\n\nWritten by ZAVO ONE from the phone's record of this call.\n";
      EXPECT_EQ(text.rfind(kSignature), text.size() - kSignature.size()) << text;
      EXPECT_TRUE(message["code"].is_null());
    }
    std::multiset<std::string> expected;
    for (const auto& call : imported) {
      const json name = call["contact_name"];
      expected.insert("Call summary: " +
                      (name.is_string() ? name.get<std::string>() : std::string("a caller")));
      // Looks for the call's summary in any of the messages, since nothing here relies on the
      // outbox keeping the order of the calls.
      bool summarised = false;
      for (const auto& message : mail) {
        const std::string text = message["text"];
        summarised =
            summarised || text.find(call["summary"].get<std::string>()) != std::string::npos;
      }
      EXPECT_TRUE(summarised) << call["summary"];
    }
    EXPECT_EQ(subjects, expected);
  }
  const json event = last_import_event();
  EXPECT_EQ(event["action"], "quen.sync");
  // Counts messages, not calls: three calls for two recipients make six.
  EXPECT_EQ(event["metadata"]["summaries_kept"], 2 * imported.size());
  EXPECT_EQ(event["sentence"], "Jordan Lee imported " + std::to_string(imported.size()) +
                                   " new calls from the phone. Read only: nothing was sent "
                                   "anywhere. " +
                                   std::to_string(2 * imported.size()) +
                                   " call summaries were kept in the outbox, not e-mailed.");
}

// Covers the setting that chooses by call. The number of messages is compared with the calls
// marked as needing a follow-up over all the imports made.
TEST_F(CallSummaries, FollowUpOnlySendsJustTheCallsThatNeedOne) {
  ASSERT_EQ(save({{"recipients", {kOffice}}, {"when", "follow_up_only"}}, mere_).status, 200);
  // Each import brings a random few calls: import until both kinds came, within the day's limit.
  std::size_t needing = 0;
  std::size_t all = 0;
  // Both counts start at zero, so the loop runs at least once. It goes on while no call, or every
  // call, needs a follow-up: 1 of 3 stops it, 3 of 3 does not. Fifteen rounds is the ceiling.
  for (int i = 0; i < 15 && (needing == 0 || needing == all); ++i) {
    for (const auto& call : import_calls()) {
      ++all;
      needing += call["needs_follow_up"].get<bool>() ? 1 : 0;
    }
  }
  // The loop can also end by running out of rounds. These two checks make sure it ended with both
  // kinds present, without which the count below could not tell the settings apart.
  ASSERT_GT(needing, 0u);
  ASSERT_LT(needing, all) << "some calls needed no follow-up";
  const json mail = mail_to(kOffice);
  EXPECT_EQ(mail.size(), needing);
  for (const auto& message : mail) {
    EXPECT_NE(message["text"].get<std::string>().find("Needs a follow-up: yes"), std::string::npos);
  }
}

// Two separate ways to get no mail: the setting says never though there is a recipient, or there
// is no recipient though the setting says every call.
TEST_F(CallSummaries, NothingIsSentWhenSwitchedOff) {
  const struct {
    const char* name;
    json settings;
  } cases[] = {
      {"the settings say never", {{"recipients", {kOffice}}, {"when", "off"}}},
      {"nobody to send to", {{"recipients", json::array()}, {"when", "every_call"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(save(c.settings, mere_).status, 200);
    // An empty outbox means something only if calls did come in.
    ASSERT_FALSE(import_calls().empty());
    EXPECT_TRUE(mail_to(kOffice).empty());
    const json event = last_import_event();
    EXPECT_EQ(event["metadata"]["summaries_kept"], 0);
    const std::string sentence = event["sentence"];
    // The number of calls varies, so the sentence is compared from " new calls" on. Matching to
    // its very end shows that no remark about summaries follows.
    EXPECT_EQ(sentence.substr(sentence.find(" new calls")),
              " new calls from the phone. Read only: nothing was sent anywhere.");
  }
  // Switched back on, summaries go again.
  ASSERT_EQ(save({{"recipients", {kOffice}}, {"when", "every_call"}}, mere_).status, 200);
  // Only this last import's calls are in the outbox. Those imported while summaries were off are
  // not sent afterwards.
  const auto imported = import_calls();
  EXPECT_EQ(mail_to(kOffice).size(), imported.size());
}

}  // namespace
}  // namespace zavo::testing
