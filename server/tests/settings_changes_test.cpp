/*
 * Checks over HTTP who may change a business's settings and which features can be switched on. The
 * first test reads the settings pages as JSON around each request, so a refused change has to
 * leave them equal and an admin's change has to alter them. The second writes a feature list
 * straight into the server's data file, then checks how the admin's requests are answered. Both
 * work through the demo server that the fixture provides.
 */
#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

class SettingsChanges : public DemoServerTest {
 protected:
  static std::string front_desk() {
    return "/v1/products/quen/businesses/qb_" + std::string(demo::kHarbourside) + "/frontdesk";
  }

  // Everything the settings pages show, as the admin reads it.
  json settings_pages(const std::string& token) {
    // Pages are keyed by path, so two snapshots can be compared whole. A value that moved by
    // itself between two reads would break the check that a refused change left everything alone.
    json pages = json::object();
    // Each path is spelled as a std::string because the braced list needs one element type, and
    // front_desk() returns that one.
    for (const std::string& path :
         {std::string("/v1/business"), std::string("/v1/features"), std::string("/v1/admin/status"),
          std::string("/v1/connections"), front_desk(), std::string("/v1/phone/summary-settings"),
          std::string("/v1/brand")}) {
      const auto reply = server().get(path, token);
      EXPECT_EQ(reply.status, 200) << path;
      pages[path] = reply.body;
    }
    return pages;
  }
};

TEST_F(SettingsChanges, OnlyAnAdminChangesAnythingOnTheSettingsPages) {
  const struct {
    const char* method;
    std::string path;
    json body;
  } changes[] = {
      {"PUT", "/v1/business", {{"trade", "Electrician"}, {"hours", {{"sat", nullptr}}}}},
      {"PUT", "/v1/features/reminders", {{"on", true}}},
      {"POST", front_desk() + "/caller", {{"features", {{"after_hours", false}}}}},
      {"POST",
       "/v1/phone/summary-settings",
       {{"recipients", {"office@harbourside.example.nz"}}, {"when", "every_call"}}},
      {"PUT", "/v1/brand", {{"tone", "Loud and proud."}}},
      // Each change is made by the admin at the end, so the next one has something to undo.
      {"POST", "/v1/admin/pause", {{"reason", "Closed for the holidays"}}},
      {"POST", "/v1/admin/resume", nullptr},
      {"POST", "/v1/connections/quen/revoke", nullptr},
      {"POST", "/v1/connections/quen/reactivate", nullptr},
  };
  const struct {
    const char* name;
    std::string token;
  } people[] = {{"Sam Patel, approver", approver()},
                {"Jordan Lee, operator", operator_()},
                {"Ana Fifita, viewer", viewer()}};
  const std::string mere = admin();
  for (const auto& change : changes) {
    SCOPED_TRACE(std::string(change.method) + " " + change.path);
    // A null body is sent as an empty one, since dump() would turn it into the text null.
    const std::string body = change.body.is_null() ? "" : change.body.dump();
    // Taken afresh for each change, because the admin's earlier changes stay in force.
    const json before = settings_pages(mere);
    for (const auto& person : people) {
      const auto reply = server().send(change.method, change.path, body, person.token);
      EXPECT_EQ(reply.status, 403) << person.name;
      EXPECT_EQ(reply.body["message"], "Only an admin can do that.") << person.name;
    }
    EXPECT_EQ(settings_pages(mere), before);

    const auto by_admin = server().send(change.method, change.path, body, mere);
    // Resume and reactivate depend on the row before them having worked, so a failed change ends
    // the test.
    ASSERT_EQ(by_admin.status, 200) << by_admin.body.dump();
    EXPECT_NE(settings_pages(mere), before) << "the admin's change shows";
  }
}

TEST_F(SettingsChanges, AFeatureThatIsNotAvailableCannotBeSwitchedOn) {
  const std::string mere = admin();
  json features = server().get("/v1/features", mere).body["features"];
  for (auto& feature : features) {
    if (feature["key"] == "weekly_summary") {
      feature["available"] = false;
      feature["on"] = false;
    }
  }
  {
    // The row is inserted or updated, so this works whether or not features were stored before.
    // The inner block destroys the file object before the next request is sent.
    DataFile file(data_.path());
    ASSERT_EQ(file.run("INSERT INTO org_settings (organization_id, key, value) VALUES (?1, "
                       "'features', ?2) ON CONFLICT (organization_id, key) DO UPDATE SET value = "
                       "excluded.value",
                       {std::string(demo::kHarbourside), features.dump()}),
              "");
  }
  // Compared again after the refusal, which must add no audit event.
  const auto events_before = server().get("/v1/audit-events", mere).body["events"].size();

  const auto refused = server().send("PUT", "/v1/features/weekly_summary", R"({"on":true})", mere);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["message"], "That feature isn't available for this business yet.");
  EXPECT_EQ(server().get("/v1/features", mere).body["features"], features);
  EXPECT_EQ(server().get("/v1/office/features", mere).body["weekly_summary"], false);
  EXPECT_EQ(server().get("/v1/audit-events", mere).body["events"].size(), events_before);

  // Switching it off stays allowed, and an available one still switches on.
  EXPECT_EQ(server().send("PUT", "/v1/features/weekly_summary", R"({"on":false})", mere).status,
            200);
  EXPECT_EQ(server().send("PUT", "/v1/features/reminders", R"({"on":true})", mere).status, 200);
  EXPECT_EQ(server().get("/v1/office/features", mere).body["reminders"], true);
}

}  // namespace
}  // namespace zavo::testing
