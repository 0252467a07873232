/*
 * Exercises approving and rejecting office drafts over HTTP against a server on demo data. The
 * tests read drafts and audit events through one admin session, send decisions as various callers,
 * and compare the reply, the stored draft and the log. Some cases write straight into the stored
 * JSON to set up a draft that is held, unfinished or partly null. An approval carries the content
 * digest of the draft it was based on, so the draft is fetched before it is approved.
 */
#include <functional>

#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// Expected both for a digest that differs and for a request without one, so leaving the digest out
// never counts as agreeing to the words.
constexpr const char* kStale =
    "This changed since you opened it. Refresh the page and check it again.";

class OfficeDecisions : public DemoServerTest {
 protected:
  // Signed in once: every sign-in is an event in the log the tests read.
  void SetUp() override {
    DemoServerTest::SetUp();
    reader_ = admin();
  }

  // The list is the one the token's caller may see. A reply without drafts gives null, and looping
  // over null in draft() simply finds nothing.
  json drafts(const std::string& token) {
    return server().get("/v1/office/drafts", token).body["drafts"];
  }
  // The demo draft shown as `number` ("12").
  json draft(const std::string& number) {
    for (const auto& found : drafts(reader_)) {
      if (found["number"] == number) {
        return found;
      }
    }
    // ADD_FAILURE marks the test as failed but does not leave it, and the ASSERT macros can't be
    // used in a function that returns a value, so an empty object is handed back.
    ADD_FAILURE() << "no draft " << number;
    return json::object();
  }
  static std::string path(const json& draft, const char* verb) {
    return "/v1/office/drafts/" + draft["id"].get<std::string>() + "/" + verb;
  }
  // Sends the digest from the copy passed in and does not fetch the draft again, so a test can
  // approve from an older copy on purpose.
  JsonReply approve(const json& draft, const std::string& token) {
    return server().post(path(draft, "approve"), {{"content_digest", draft["content_digest"]}},
                         token);
  }
  // The business's audit events of `action` about the draft.
  std::vector<json> events(const std::string& action, const json& draft) {
    // Matches keep the order of the log. Events whose metadata has no draft_id yield an empty
    // string here and are passed over.
    std::vector<json> found;
    const auto events_reply = server().get("/v1/audit-events", reader_);
    for (const auto& event : events_reply.body["events"]) {
      if (event["action"] == action && event["metadata"].value("draft_id", "") == draft["id"]) {
        found.push_back(event);
      }
    }
    return found;
  }
  // Changes a stored draft behind the server's back, as a writer still at work would.
  void set_field(const json& draft, const std::string& field, const std::string& value) {
    // The field is a path below the root: "safety.verdict" becomes "$.safety.verdict". The status
    // column is worked out from the changed JSON in the same statement, so column and document
    // agree whichever field is set. SQLite evaluates both right-hand sides against the old row,
    // which is why json_set appears twice. A failed ASSERT leaves only this helper, not the
    // calling test.
    DataFile file(data_.path());
    ASSERT_EQ(file.run("UPDATE office_drafts SET data = json_set(data, ?2, ?3), status = "
                       "json_extract(json_set(data, ?2, ?3), '$.status') WHERE id = ?1",
                       {draft["id"].get<std::string>(), "$." + field, value}),
              "");
  }

  std::string reader_;
};

TEST_F(OfficeDecisions, ApprovingRefusesEachBrokenRuleWithOnePlainSentenceAndChangesNothing) {
  struct Case {
    const char* name;
    const char* number;
    // Runs before the request; returns the token to approve with.
    std::function<std::string()> arrange;
    // Built from the draft as it stands after arrange, so a case that sends a digest sends the
    // current one and is refused for the rule it names.
    std::function<json(const json& draft)> body;
    int status;
    const char* message;
  };
  const auto digest = [](const json& draft) {
    return json{{"content_digest", draft["content_digest"]}};
  };
  // The cases share one server and their changes stay in force: drafts 6 and 9 remain altered, and
  // nothing lifts the pause. The paused business therefore has to come last.
  const Case cases[] = {
      {"another business's draft", "12", [&] { return token("usr_hannah", demo::kRimuPhysio); },
       digest, 404, "That draft couldn't be found."},
      {"a stale digest", "12", [&] { return approver(); },
       [](const json&) {
         return json{{"content_digest", "0000"}};
       },
       409, kStale},
      {"no digest", "12", [&] { return approver(); }, [](const json&) { return json::object(); },
       409, kStale},
      {"still writing", "6",
       [&] {
         set_field(draft("6"), "status", "writing");
         return approver();
       },
       digest, 409, "Your team is still writing this draft."},
      {"no words yet", "9",
       [&] {
         set_field(draft("9"), "body", " \n ");
         return approver();
       },
       digest, 422, "There are no words to approve yet."},
      {"an operator", "14", [&] { return operator_(); }, digest, 403,
       "Only an approver or admin can decide."},
      {"a viewer", "14", [&] { return viewer(); }, digest, 403,
       "Only an approver or admin can decide."},
      {"a paused business", "14",
       [&] {
         // EXPECT and not ASSERT, because ASSERT returns nothing and this lambda must return a
         // token.
         EXPECT_EQ(
             server().post("/v1/admin/pause", {{"reason", "Checking quotes"}}, admin()).status,
             200);
         return approver();
       },
       digest, 423,
       "This business is paused, so nothing new can start. An admin can resume it in Safety."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to run before the draft is read. Some cases alter the draft, and the comparison with
    // "before" below must see only what the approval did.
    const std::string caller = c.arrange();
    const json before = draft(c.number);
    // The id was read through the admin's session, so the first case names a draft that exists,
    // and the 404 comes from the caller belonging to another business.
    const auto reply = server().post(path(before, "approve"), c.body(before), caller);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    EXPECT_EQ(reply.body["message"], c.message);
    EXPECT_EQ(draft(c.number), before) << "a refused approval changes nothing";
    EXPECT_TRUE(events("office.approved", before).empty());
  }
}

TEST_F(OfficeDecisions, ADecidedDraftNamesWhoDecidedIt) {
  // The digest sent is the current one, so the 409 comes from the earlier decision and not from a
  // stale copy.
  const auto approved =
      server().post(path(draft("31"), "approve"),
                    {{"content_digest", draft("31")["content_digest"]}}, approver());
  EXPECT_EQ(approved.status, 409);
  EXPECT_EQ(approved.body["message"], "This was already decided by Mere Tawhiri.");
  EXPECT_EQ(server().post(path(draft("31"), "reject"), nullptr, approver()).status, 409);
}

TEST_F(OfficeDecisions, AHeldDraftIsRefusedWithItsReasonAndTheRefusalStaysInTheLog) {
  struct Case {
    const char* number;
    // Empty keeps the demo's own hold.
    const char* reason_given;
    const char* message;
  };
  const Case cases[] = {
      {"8", nullptr,
       "It was held by the safety check: It promises a price the business has not approved. Edit "
       "the words, then approve."},
      {"9", "",
       "It was held by the safety check: The safety check wants a person to look first. Edit the "
       "words, then approve."},
      {"14", "It names a competitor",
       "It was held by the safety check: It names a competitor. Edit the words, then approve."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // A null reason leaves the hold that the demo data already has. An empty string sets a hold
    // without a reason, and the message then falls back to a general sentence, as draft 9 shows.
    if (c.reason_given != nullptr) {
      set_field(draft(c.number), "safety.verdict", "hold");
      set_field(draft(c.number), "safety.reason", c.reason_given);
    }
    // Read again after set_field, so the request is based on the record as it is now stored.
    const json held = draft(c.number);
    const auto reply = approve(held, approver());
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.body["message"], c.message);
    EXPECT_EQ(draft(c.number)["status"], "draft");

    const auto denied = events("action.denied", held);
    ASSERT_EQ(denied.size(), 1u) << "the refusal is kept although the request failed";
    EXPECT_EQ(denied[0]["metadata"]["rule"], "safety_hold");
    // The message wraps the reason in an introduction and advice to edit, so the logged reason is
    // looked for inside it and not compared with the whole.
    EXPECT_TRUE(std::string(c.message).find(denied[0]["metadata"]["reason"].get<std::string>()) !=
                std::string::npos);
    EXPECT_EQ(denied[0]["actor_name"], "Sam Patel");
    // The event carries the same id as the reply's X-Request-Id header, which lets a refused
    // request be traced to its log entry.
    EXPECT_EQ(denied[0]["correlation_id"], reply.headers.find("X-Request-Id")->second);
  }
}

TEST_F(OfficeDecisions, ApprovingStoresTheDecisionOnceAndLogsAFinishedSentence) {
  const json quote = draft("12");
  const auto reply = approve(quote, approver());
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  EXPECT_EQ(reply.body["id"], quote["id"]);
  EXPECT_EQ(reply.body["status"], "approved");
  EXPECT_EQ(reply.body["decided_by"], "Sam Patel");
  EXPECT_TRUE(reply.body["decided_at"].is_string());
  EXPECT_EQ(reply.body["content_digest"], quote["content_digest"]) << "the words did not change";
  EXPECT_EQ(reply.body["line_items"], quote["line_items"]);
  // Compares the whole record, so a field that differs between the approve reply and the list
  // fails here.
  EXPECT_EQ(draft("12"), reply.body) << "the reply is the record the list shows";

  const auto logged = events("office.approved", quote);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["sentence"],
            "Sam Patel approved Quote 12 for Daniel Cooper. Nothing is sent.");
  EXPECT_EQ(logged[0]["actor_name"], "Sam Patel");
  // The log lists the newest event first, so the approval just made must head the office category.
  const auto office = server().get("/v1/audit-events?category=office", admin()).body["events"];
  ASSERT_FALSE(office.empty());
  EXPECT_EQ(office[0]["id"], logged[0]["id"]);

  // The copy from before the approval still has the right digest, as the words did not change. The
  // second person is therefore told who decided and not that the draft is stale.
  const auto again = approve(quote, admin());
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["message"], "This was already decided by Sam Patel.");
  EXPECT_EQ(events("office.approved", quote).size(), 1u);
}

TEST_F(OfficeDecisions, ADraftWithFieldsLeftNullCanStillBeDecided) {
  const json quote = draft("14");
  {
    DataFile file(data_.path());
    // json('null') stores a JSON null; the bare text 'null' would be stored as a string.
    ASSERT_EQ(file.run("UPDATE office_drafts SET data = json_set(data, '$.subject', json('null'), "
                       "'$.total_cents', json('null')) WHERE id = ?1",
                       {quote["id"].get<std::string>()}),
              "");
  }
  EXPECT_EQ(server().get("/v1/office/drafts", reader_).status, 200);
  const auto reply = server().post(path(quote, "reject"), nullptr, admin());
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  EXPECT_EQ(reply.body["status"], "rejected");
}

TEST_F(OfficeDecisions, RejectingTakesNoBodyAndHeldDraftsCanBeRejected) {
  struct Case {
    const char* number;
    const char* label;
    json body;
  };
  // Three kinds of draft, two sent with a null body and one with an empty object. Draft 8 is held
  // by the demo's safety check, which stops an approval but not a rejection.
  const Case cases[] = {
      {"14", "Quote 14", nullptr}, {"32", "Invoice 32", json::object()}, {"8", "Email 8", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const json waiting = draft(c.number);
    const auto reply = server().post(path(waiting, "reject"), c.body, admin());
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["status"], "rejected");
    EXPECT_EQ(reply.body["decided_by"], "Mere Tawhiri");
    EXPECT_EQ(draft(c.number)["status"], "rejected");
    const auto logged = events("office.rejected", waiting);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["sentence"], "Mere Tawhiri rejected " + std::string(c.label) + " for " +
                                         waiting["customer_name"].get<std::string>() + ".");

    // A rejection is final: the same draft can be neither rejected again nor approved afterwards.
    EXPECT_EQ(server().post(path(waiting, "reject"), c.body, admin()).status, 409);
    EXPECT_EQ(approve(waiting, admin()).status, 409);
  }
  EXPECT_EQ(server().post("/v1/office/drafts/ofd_missing/reject", nullptr, admin()).status, 404);
}

}  // namespace
}  // namespace zavo::testing
