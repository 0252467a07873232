/*
 * Follows approval requests from decision to execution over HTTP: what stops a decision, what
 * stops a run, and what a run inside the product or a live start leaves behind. Each test picks a
 * demo approval by kind and status, arranges the state it needs, makes the call, then reads the
 * approval and the audit log back. Policy and stored fields are changed directly in the data file
 * while the server runs, so these tests also depend on the server reading them anew for each
 * request. Cases in one table share that data, so their order matters.
 */
#include <functional>

#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// These sentences are compared in full, so a change of wording on the server has to be made here
// too.
constexpr const char* kNotRunnable = "Only an approved request that hasn't run yet can run.";
constexpr const char* kTurnedOff = "Running approved actions is turned off on this server.";
constexpr const char* kPaused =
    "This business is paused, so nothing new can start. An admin can resume it in Safety.";
constexpr const char* kExpired = "This request expired before anyone decided. Ask for it again.";
constexpr const char* kStale =
    "This changed since you opened it. Refresh the page and check it again.";

class ApprovalRuns : public DemoServerTest {
 protected:
  // Signed in once: every sign-in is an event in the log the tests read.
  void SetUp() override {
    // The base class goes first, because the sign-in on the next line needs its server.
    DemoServerTest::SetUp();
    reader_ = viewer();
  }

  // The Harbourside approval with this status whose request is of `kind` ("follow_up" for the
  // follow-up drafts).
  json find(const std::string& kind, const std::string& status) {
    // Takes the first match in the order the server lists them. The list is fetched on each call,
    // so an approval that an earlier case decided or ran is found under its new status.
    const auto approvals_reply = server().get("/v1/approvals", reader_);
    for (const auto& approval : approvals_reply.body["approvals"]) {
      // A follow-up draft has no "action" object, so its kind is supplied here.
      const std::string its_kind =
          approval.contains("action") ? approval["action"]["kind"].get<std::string>() : "follow_up";
      if (its_kind == kind && approval["status"] == status) {
        return approval;
      }
    }
    // ASSERT macros can't be used in a function that returns a value. This marks the test as
    // failed and lets it continue with an empty object.
    ADD_FAILURE() << "no " << status << " " << kind;
    return json::object();
  }
  // Reads the same approval again by id, to compare its state after a call with the copy the test
  // already holds.
  json current(const json& approval) {
    const auto approvals_reply = server().get("/v1/approvals", reader_);
    for (const auto& shown : approvals_reply.body["approvals"]) {
      if (shown["id"] == approval["id"]) {
        return shown;
      }
    }
    ADD_FAILURE() << "approval " << approval["id"] << " is gone";
    return json::object();
  }
  static std::string path(const json& approval, const char* verb) {
    return "/v1/approvals/" + approval["id"].get<std::string>() + "/" + verb;
  }
  // Sends the digest from the copy in hand, as a person would approve what they have on screen. If
  // the digest no longer matches, the server answers with kStale.
  JsonReply approve(const json& approval, const std::string& token) {
    return server().post(path(approval, "approve"), {{"action_digest", approval["action_digest"]}},
                         token);
  }
  // A run sends no digest, so the server has to judge by what it has stored.
  JsonReply run(const json& approval, const std::string& token) {
    return server().post(path(approval, "execute"), nullptr, token);
  }
  // Replaces the whole policy, so a field left out of `policy` is gone afterwards. UPDATE only
  // touches an existing row, so the demo data must already hold one. A failed ASSERT leaves this
  // helper, not the test that called it.
  void set_policy(const json& policy) {
    DataFile file(data_.path());
    ASSERT_EQ(file.run("UPDATE org_settings SET value = ?2 WHERE organization_id = ?1 AND key = "
                       "'policy'",
                       {std::string(demo::kHarbourside), policy.dump()}),
              "");
  }
  // The expiry is kept both inside the JSON and in its own column. The statement sets the column
  // from the changed JSON, so the two agree whichever field was changed.
  void change_stored(const json& approval, const std::string& field, const std::string& value) {
    DataFile file(data_.path());
    ASSERT_EQ(file.run("UPDATE approvals SET data = json_set(data, ?2, ?3), expires_at = "
                       "json_extract(json_set(data, ?2, ?3), '$.expires_at') WHERE id = ?1",
                       {approval["id"].get<std::string>(), "$." + field, value}),
              "");
  }
  // The business's audit events of `action` about the approval.
  std::vector<json> events(const std::string& action, const json& approval) {
    // Keeps the log's order. The tests read element 0 as the latest event, so they rely on the
    // newest coming first.
    std::vector<json> found;
    const auto events_reply = server().get("/v1/audit-events", reader_);
    for (const auto& event : events_reply.body["events"]) {
      if (event["action"] == action &&
          event["metadata"].value("approval_id", "") == approval["id"]) {
        found.push_back(event);
      }
    }
    return found;
  }
  // `live` names the kinds that may go live and is empty by default, so nothing does unless a test
  // asks for it.
  static json policy(const char* mode, json live = json::array()) {
    return {
        {"execution_mode", mode}, {"live_actions", std::move(live)}, {"approval_ttl_hours", 24}};
  }

  std::string reader_;
};

TEST_F(ApprovalRuns, DecidingRefusesWhatCannotBeDecided) {
  struct Case {
    const char* name;
    const char* kind;
    const char* status;
    // Runs after the approval has been looked up and before the decision is sent. It puts the
    // server in the state the case needs and returns the token of whoever decides.
    std::function<std::string(const json& approval)> arrange;
    bool stale_digest;
    int expected;
    const char* message;
    const char* status_after;
  };
  const auto sam = [&](const json&) { return approver(); };
  // The order counts. The pending campaign is used by the first case before a later one expires it
  // for good, and the pause comes last because nothing lifts it and it would block the cases after
  // it.
  const Case cases[] = {
      {"another business's", "start_quen_campaign", "pending",
       [&](const json&) { return token("usr_hannah", demo::kRimuPhysio); }, false, 404,
       "That approval couldn't be found.", "pending"},
      {"approved", "start_tesh_mission", "approved", sam, false, 409,
       "This was already decided by Sam Patel.", "approved"},
      {"rejected", "start_quen_campaign", "rejected", sam, false, 409,
       "This was already decided by Mere Tawhiri.", "rejected"},
      {"expired", "request_redteam_scan", "expired", sam, false, 409, kExpired, "expired"},
      {"a stale digest", "start_tesh_mission", "pending", sam, true, 409, kStale, "pending"},
      {"pending but past its time", "start_quen_campaign", "pending",
       [&](const json& approval) {
         // Only the stored time moves into the past; the status is still "pending". The decision
         // attempt has to notice this itself and leave the approval expired.
         change_stored(approval, "expires_at", "2000-01-01T00:00:00Z");
         return approver();
       },
       false, 409, kExpired, "expired"},
      {"a paused business", "request_redteam_scan", "pending",
       [&](const json&) {
         // The admin pauses and the approver then decides, so the 423 comes from the pause and not
         // from a missing right.
         EXPECT_EQ(server().post("/v1/admin/pause", {{"reason", "Quiet week"}}, admin()).status,
                   200);
         return approver();
       },
       false, 423, kPaused, "pending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json approval = find(c.kind, c.status);
    const std::string caller = c.arrange(approval);
    // "0000" stands in for the digest of an older view. The other cases send the true one, so a
    // stale view can't be the reason for their refusal.
    const auto reply = server().post(
        path(approval, "approve"),
        {{"action_digest", c.stale_digest ? json("0000") : approval["action_digest"]}}, caller);
    EXPECT_EQ(reply.status, c.expected) << reply.body.dump();
    EXPECT_EQ(reply.body["message"], c.message);
    const json after = current(approval);
    EXPECT_EQ(after["status"], c.status_after);
    // A refused attempt must not put the caller down as the one who decided.
    EXPECT_EQ(after["decided_by"], approval["decided_by"]);
  }
  // The request that ran out of time is expired for good, and the log says so once.
  const auto expired = events("approval.expired", find("start_quen_campaign", "expired"));
  EXPECT_EQ(expired.size(), 1u);
}

TEST_F(ApprovalRuns, RunningChecksEveryRuleAgainAndKeepsTheRefusals) {
  struct Case {
    const char* name;
    const char* kind;
    const char* status;
    json policy;
    // A function rather than a token, so the sign-in happens only when the case's turn comes.
    std::function<std::string()> caller;
    int expected;
    const char* message;
    // The rule of the kept refusal about this approval, if there is one.
    const char* denied_rule;
  };
  const auto sam = [&] { return approver(); };
  // Runs inside the product are allowed and nothing goes live, so in the cases that use it the
  // refusal comes from the approval's status or the caller.
  const json inside = policy("test_outbox");
  const Case cases[] = {
      {"still pending", "request_redteam_scan", "pending", inside, sam, 409, kNotRunnable, nullptr},
      {"rejected", "start_quen_campaign", "rejected", inside, sam, 409, kNotRunnable, nullptr},
      {"expired", "request_redteam_scan", "expired", inside, sam, 409, kNotRunnable, nullptr},
      {"run before", "follow_up", "consumed", inside, sam, 409, kNotRunnable, nullptr},
      {"running turned off", "start_tesh_mission", "approved", policy("disabled"), sam, 409,
       kTurnedOff, "execution_mode"},
      {"a mode this server doesn't know", "start_tesh_mission", "approved", policy("everything"),
       sam, 409, kTurnedOff, "execution_mode"},
      {"an operator", "start_tesh_mission", "approved", inside, [&] { return operator_(); }, 403,
       "Only an approver or admin can decide.", nullptr},
      {"another business", "start_tesh_mission", "approved", inside,
       [&] { return token("usr_hannah", demo::kRimuPhysio); }, 404,
       "That approval couldn't be found.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_policy(c.policy);
    const json approval = find(c.kind, c.status);
    // Counted for each case because both cases with running turned off use the same approval: the
    // second starts with the first one's refusal already in the log and must add one more.
    const auto denied_before = events("action.denied", approval).size();
    const auto reply = run(approval, c.caller());
    EXPECT_EQ(reply.status, c.expected) << reply.body.dump();
    EXPECT_EQ(reply.body["message"], c.message);
    // Compares the whole approval, so a changed decider or an added execution would show up as
    // well as a new status.
    EXPECT_EQ(current(approval), approval) << "a refused run changes nothing";
    const auto denied = events("action.denied", approval);
    if (c.denied_rule != nullptr) {
      ASSERT_EQ(denied.size(), denied_before + 1)
          << "the refusal is kept though the request failed";
      // With two refusals of the same approval, element 0 has to be the one just made; the request
      // id below confirms it.
      EXPECT_EQ(denied[0]["metadata"]["rule"], c.denied_rule);
      EXPECT_EQ(denied[0]["metadata"]["reason"], c.message);
      EXPECT_EQ(denied[0]["actor_name"], "Sam Patel");
      EXPECT_EQ(denied[0]["correlation_id"], reply.headers.find("X-Request-Id")->second);
    } else {
      // This counts only events that name the approval in their metadata, so it says nothing of
      // refusals logged without its id.
      EXPECT_EQ(denied.size(), denied_before);
    }
  }

  set_policy(inside);
  const json approved = find("start_tesh_mission", "approved");
  // The pause waits until the table is done, since it would affect every case there. The policy
  // allows the run and the approval is approved, so only the pause is left to stop it.
  ASSERT_EQ(server().post("/v1/admin/pause", {{"reason", "Quiet week"}}, admin()).status, 200);
  const auto paused = run(approved, approver());
  EXPECT_EQ(paused.status, 423);
  EXPECT_EQ(paused.body["message"], kPaused);
  EXPECT_EQ(current(approved), approved);
}

TEST_F(ApprovalRuns, ARunInsideConsumesTheApprovalOnceWhateverTheKind) {
  struct Case {
    const char* kind;
    // Campaigns go live only when the policy names them; other kinds never do.
    json live_actions;
    // How the log names it: by the area that asks for that kind.
    const char* named;
  };
  // The first case leaves the campaign out of the live list and the others put further kinds in
  // it, yet all four must run inside. So a live start takes both the campaign kind and its name in
  // the list.
  const Case cases[] = {
      {"start_quen_campaign", json::array(), "the sales call campaign "},
      {"start_tesh_mission", json::array({"start_quen_campaign", "start_tesh_mission"}),
       "the office work "},
      {"request_redteam_scan", json::array({"start_quen_campaign", "request_redteam_scan"}),
       "a Red Team test of "},
      {"follow_up", json::array({"start_quen_campaign"}), "the follow-up to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    set_policy(policy("test_outbox", c.live_actions));
    // Each case starts from a pending approval and uses it up, so no case depends on the one
    // before.
    const json pending = find(c.kind, "pending");
    ASSERT_EQ(approve(pending, approver()).status, 200);

    // The approver decided and the admin runs it, so executed_by can only be right if it names the
    // one who ran it.
    const auto ran = run(pending, admin());
    ASSERT_EQ(ran.status, 200) << ran.body.dump();
    const json& execution = ran.body["execution"];
    EXPECT_EQ(execution["mode"], "test_outbox");
    EXPECT_EQ(execution["status"], "done");
    EXPECT_EQ(execution["executed_by"], "Mere Tawhiri");
    EXPECT_TRUE(execution["error"].is_null());
    EXPECT_TRUE(execution["created_at"].is_string());
    EXPECT_EQ(ran.body["approval"]["status"], "consumed");
    // The list must show the same approval as the reply, which proves that the result was stored
    // and not just returned.
    EXPECT_EQ(current(pending), ran.body["approval"]);

    const auto again = run(pending, admin());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["message"], kNotRunnable);
    const auto executed = events("action.executed", pending);
    // Counted after the second attempt, so it also shows that the refused repeat logged no
    // execution.
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0]["metadata"]["mode"], "test_outbox");
    EXPECT_EQ(executed[0]["correlation_id"], ran.headers.find("X-Request-Id")->second);
    const std::string sentence = executed[0]["sentence"];
    // The middle of the sentence names the subject, which differs by case, so only its start and
    // end are compared.
    EXPECT_TRUE(sentence.starts_with(std::string("Mere Tawhiri ran ") + c.named) &&
                sentence.ends_with(" inside ZAVO ONE. Nothing was sent."))
        << sentence;
  }
}

TEST_F(ApprovalRuns, ALiveCampaignStartIsRecordedAndKeepsItsApproval) {
  // Live starts do not depend on the mode for runs inside ZAVO ONE: even with those turned off.
  set_policy(policy("disabled", json::array({"start_quen_campaign"})));
  const json campaign = find("start_quen_campaign", "pending");
  // Approving works even though the policy turns runs off; the mode matters only when something is
  // run.
  ASSERT_EQ(approve(campaign, approver()).status, 200);

  const auto started = run(campaign, admin());
  ASSERT_EQ(started.status, 200) << started.body.dump();
  EXPECT_EQ(started.body["execution"]["mode"], "live");
  EXPECT_EQ(started.body["execution"]["status"], "started");
  EXPECT_EQ(started.body["execution"]["executed_by"], "Mere Tawhiri");
  EXPECT_TRUE(started.body["execution"]["error"].is_null());
  const json after = current(campaign);
  // Unlike a run inside, which turns the approval to "consumed", a live start leaves it "approved"
  // and adds the execution to it.
  EXPECT_EQ(after["status"], "approved") << "a live campaign keeps its own status";
  EXPECT_EQ(after["execution"], started.body["execution"]);

  // The status still reads "approved" at this point, so it can't be what refuses the second start;
  // the start already made has to be taken into account.
  EXPECT_EQ(run(campaign, admin()).status, 409) << "started once";
  const auto executed = events("action.executed", campaign);
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0]["metadata"]["mode"], "live");
  EXPECT_EQ(executed[0]["sentence"],
            "Mere Tawhiri started the sales call campaign Winter hot-water checks.");
}

TEST_F(ApprovalRuns, ACampaignChangedSinceItWasApprovedDoesNotStart) {
  set_policy(policy("test_outbox", json::array({"start_quen_campaign"})));
  const json campaign = find("start_quen_campaign", "pending");
  ASSERT_EQ(approve(campaign, approver()).status, 200);
  // The edit goes straight to the stored approval after the decision, so the approver never saw
  // the new limit.
  change_stored(campaign, "action.daily_limit", "400");

  // Taken after the edit and before the run, so the comparison below shows what the run did and
  // not what the edit did.
  const json changed = current(campaign);
  const auto refused = run(campaign, admin());
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["message"], "The campaign changed since it was approved. Ask again.");
  EXPECT_EQ(current(campaign), changed);
  // `changed` was just found equal to the current approval, so this also holds for the state after
  // the refused run.
  EXPECT_FALSE(changed.contains("execution"));
  const auto denied = events("action.denied", campaign);
  ASSERT_EQ(denied.size(), 1u);
  EXPECT_EQ(denied[0]["metadata"]["rule"], "campaign_changed");
  // The refusal is logged under its own rule, and no execution may be logged beside it.
  EXPECT_TRUE(events("action.executed", campaign).empty());
}

}  // namespace
}  // namespace zavo::testing
