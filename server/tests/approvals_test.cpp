/*
 * Sends decisions on demo approvals to the server's routes and checks the status codes, the
 * changed approval and the audit trail. A test usually picks an approval with approval_where,
 * builds its route with path and sends back that approval's own action_digest, which approving
 * requires. An approval moves from pending to approved or rejected, and execute turns an approved
 * one into consumed; a decision or run that no longer fits the state is answered with 409. Pausing
 * and access from another business are tried on the same routes.
 */
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

class Approvals : public DemoServerTest {
 protected:
  std::string path(const nlohmann::json& approval, const char* verb) {
    return "/v1/approvals/" + approval["id"].get<std::string>() + "/" + verb;
  }
  // Counts the events in one reply. Compare it before and after a step, since the log can already
  // hold events of that category.
  int audit_count(const std::string& token, const std::string& category) {
    return static_cast<int>(
        server().get("/v1/audit-events?category=" + category, token).body["events"].size());
  }
};

TEST_F(Approvals, ApproveRecordsTheDecisionOnceAndRefusesAStaleDigest) {
  const std::string sam = approver();
  const auto pending = approval_where(sam, "pending");

  // Both refusals must leave the approval pending, or the approval further down could not return
  // 200. A digest that does not match is a conflict (409); a missing one is a bad request (400).
  const auto stale = server().post(path(pending, "approve"), {{"action_digest", "0000"}}, sam);
  EXPECT_EQ(stale.status, 409);
  EXPECT_TRUE(stale.body["message"].is_string());

  const auto missing = server().post(path(pending, "approve"), nlohmann::json::object(), sam);
  EXPECT_EQ(missing.status, 400);

  const auto approved =
      server().post(path(pending, "approve"), {{"action_digest", pending["action_digest"]}}, sam);
  ASSERT_EQ(approved.status, 200) << approved.body.dump();
  EXPECT_EQ(approved.body["status"], "approved");
  EXPECT_EQ(approved.body["decided_by"], "Sam Patel");
  EXPECT_TRUE(approved.body["decided_at"].is_string());

  // The digest is right this time, so the 409 comes from the state alone. Rejecting is refused as
  // well: a decision is final.
  const auto twice =
      server().post(path(pending, "approve"), {{"action_digest", pending["action_digest"]}}, sam);
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(server().send("POST", path(pending, "reject"), "{}", sam).status, 409);

  const auto events = server().get("/v1/audit-events?category=approval", sam).body["events"];
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["action"], "approval.approved");
  EXPECT_EQ(events[0]["actor_name"], "Sam Patel");
}

TEST_F(Approvals, RejectKeepsTheReasonAndRunningStaysInside) {
  const std::string mere = admin();
  const auto request = approval_where(mere, "pending", false);
  const auto rejected =
      server().post(path(request, "reject"), {{"reason", "  Not this month.  "}}, mere);
  ASSERT_EQ(rejected.status, 200);
  EXPECT_EQ(rejected.body["status"], "rejected");
  // The reason is stored without its surrounding spaces.
  EXPECT_EQ(rejected.body["decision_reason"], "Not this month.");
  EXPECT_EQ(server().post(path(request, "execute"), {}, mere).status, 409)
      << "a rejected request never runs";

  // The rejected request is no longer pending, so this lookup finds a different one. The
  // approval's reply is not checked here; if it failed, execute would not return 200.
  const auto follow_up = approval_where(mere, "pending");
  server().post(path(follow_up, "approve"), {{"action_digest", follow_up["action_digest"]}}, mere);
  const auto ran = server().post(path(follow_up, "execute"), {}, mere);
  ASSERT_EQ(ran.status, 200) << ran.body.dump();
  EXPECT_NE(ran.body["execution"]["mode"], "live");
  EXPECT_EQ(ran.body["approval"]["status"], "consumed");
  EXPECT_EQ(server().post(path(follow_up, "execute"), {}, mere).status, 409) << "runs once";
}

TEST_F(Approvals, PausingStopsDecisionsButNotReadingAndTheRefusalIsRecorded) {
  const std::string mere = admin();
  const auto pending = approval_where(mere, "pending");
  ASSERT_EQ(server().post("/v1/admin/pause", {{"reason", "Checking a wrong draft"}}, mere).status,
            200);
  // Counted after the pause, so an event written by pausing itself cannot slip into the difference
  // of one.
  const int denied_before = audit_count(mere, "action");

  const auto refused =
      server().post(path(pending, "approve"), {{"action_digest", pending["action_digest"]}}, mere);
  EXPECT_EQ(refused.status, 423);
  EXPECT_EQ(server().get("/v1/approvals", mere).status, 200);
  EXPECT_EQ(approval_where(mere, "pending")["id"], pending["id"]) << "still waiting";
  EXPECT_EQ(audit_count(mere, "action"), denied_before + 1);

  const auto status = server().get("/v1/admin/status", mere).body;
  EXPECT_EQ(status["paused"], true);
  EXPECT_EQ(status["paused_by"], "Mere Tawhiri");
  EXPECT_EQ(status["paused_reason"], "Checking a wrong draft");

  // The digest refused with 423 works after resuming, so the refusal used nothing up.
  ASSERT_EQ(server().post("/v1/admin/resume", {}, mere).status, 200);
  EXPECT_EQ(server()
                .post(path(pending, "approve"), {{"action_digest", pending["action_digest"]}}, mere)
                .status,
            200);
}

TEST_F(Approvals, AnotherBusinessesApprovalIsNotFound) {
  // The digest is correct and only the business differs. The answer is 404, so the reply does not
  // reveal that the id exists.
  const std::string hannah = token("usr_hannah", demo::kRimuPhysio);
  const auto theirs = approval_where(admin(), "pending");
  EXPECT_EQ(server()
                .post(path(theirs, "approve"), {{"action_digest", theirs["action_digest"]}}, hannah)
                .status,
            404);
}

}  // namespace
}  // namespace zavo::testing
