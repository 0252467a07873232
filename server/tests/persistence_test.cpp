/*
 * Checks what the data folder keeps from one server to the next: decisions, new businesses and
 * sign-in tokens survive a restart, the audit table refuses changes, and a demo reset undoes a
 * pause. Two of the tests end the running server before they work on its folder themselves, one
 * through the store and one by starting servers on the same folder.
 */
#include "store/database.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

class Persistence : public DemoServerTest {};

TEST_F(Persistence, DecisionsAndNewBusinessesSurviveARestart) {
  const std::string sam = approver();
  const auto pending = approval_where(sam, "pending");
  ASSERT_EQ(server()
                .post("/v1/approvals/" + pending["id"].get<std::string>() + "/approve",
                      {{"action_digest", pending["action_digest"]}}, sam)
                .status,
            200);
  const auto signup = server().post("/v1/dev/signup",
                                    {{"business_name", "Kōwhai Plumbing"}, {"your_name", "Owner"}});
  ASSERT_EQ(signup.status, 200);
  const std::string owner = signup.body["access_token"];

  // Both tokens were issued before this point and are used again below without a new sign-in.
  restart();

  const auto approvals = server().get("/v1/approvals", sam).body["approvals"];
  const auto same = std::find_if(approvals.begin(), approvals.end(),
                                 [&](const auto& a) { return a["id"] == pending["id"]; });
  ASSERT_NE(same, approvals.end());
  EXPECT_EQ((*same)["status"], "approved");
  const auto me = server().get("/v1/me", owner);
  ASSERT_EQ(me.status, 200) << "tokens outlive a restart: the key is kept in the data folder";
  EXPECT_EQ(me.body["organization_name"], "Kōwhai Plumbing");
  EXPECT_EQ(me.body["role"], "admin");
  EXPECT_EQ(server().get("/v1/dev/accounts").body["accounts"].size(), 8u);
}

TEST_F(Persistence, TheAuditLogCannotBeEditedOrDeleted) {
  server_.reset();
  auto data = store::Store::open(data_.path() / "zavo.db");
  auto db = data->writer();
  // These statements go to the store directly and not through the HTTP API, so the log has to be
  // protected at that level too.
  EXPECT_THROW(db->execute_script("UPDATE audit_events SET action = 'x'"), store::StoreError);
  EXPECT_THROW(db->execute_script("DELETE FROM audit_events"), store::StoreError);
}

TEST_F(Persistence, ResetDemoStartsAgainFromFreshDemoData) {
  const std::string mere = admin();
  ASSERT_EQ(server().post("/v1/admin/pause", {{"reason", "Before the reset"}}, mere).status, 200);
  server_.reset();
  app::ApiServerOptions options;
  options.data_folder = data_.path();
  options.reset_demo = true;
  options.log = [](std::string_view) {};
  // This server is wanted only for what it does to the folder. The temporary holding it is
  // destroyed when the statement ends, before the next server opens the same folder.
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::ApiServer>>(
      app::ApiServer::create(std::move(options))));
  server_ = std::make_unique<TestServer>(data_.path());
  EXPECT_EQ(server().get("/v1/admin/status", admin()).body["paused"], false);
}

}  // namespace
}  // namespace zavo::testing
