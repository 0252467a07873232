/*
 * Checks what the audit log records, how it is filtered and ordered, and that the database refuses
 * to alter it. SetUp starts a server on a data folder which some tests also open directly through
 * DataFile, and signs in three people, one of them from another business. decide_two_things then
 * makes one office decision and one approval decision and returns the X-Request-Id of each reply.
 * The tests look those ids up again as correlation_id, which is how an event is traced to the
 * request that wrote it.
 */
#include <set>

#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// The office's own sweep stays away during these tests (it would write events of its own, and
// expire overdue approvals under its own id), and everyone signs in before the test begins, since
// each sign-in is an event too.
class AuditLog : public DemoServerTest {
 protected:
  // Builds the server itself instead of calling the base set-up. The server has to exist before
  // the three sign-ins that follow.
  void SetUp() override {
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.log = [](std::string_view) {};
    options.office_interval = std::chrono::hours(1);
    server_ = std::make_unique<TestServer>(std::move(options));
    sam_ = approver();
    mere_ = admin();
    hannah_ = token("usr_hannah", demo::kRimuPhysio);
  }

  JsonReply audit(const std::string& query, const std::string& token) {
    return server().get("/v1/audit-events" + query, token);
  }
  // Decides something in the office and on the approvals list, so the log has fresh events of two
  // categories; returns the request id of each.
  std::vector<std::string> decide_two_things() {
    // The order matters to callers: the office id is at index 0 and the approval id at index 1,
    // and the rejection is the newest event. This relies on the demo data holding a quote still in
    // draft; without one, only the approval's id would be returned.
    std::vector<std::string> request_ids;
    // The reply is kept in a variable because the loop walks a part of its body; looping over a
    // part of a temporary would leave a dangling reference.
    const auto drafts_reply = server().get("/v1/office/drafts", sam_);
    for (const auto& draft : drafts_reply.body["drafts"]) {
      if (draft["kind"] == "quote" && draft["status"] == "draft") {
        const auto reply =
            server().post("/v1/office/drafts/" + draft["id"].get<std::string>() + "/approve",
                          {{"content_digest", draft["content_digest"]}}, sam_);
        EXPECT_EQ(reply.status, 200);
        request_ids.push_back(reply.headers.find("X-Request-Id")->second);
        // One draft is enough. Deciding more would add ids and shift the index of the approval's
        // id.
        break;
      }
    }
    const json pending = approval_where(sam_, "pending");
    const auto reply = server().post(
        "/v1/approvals/" + pending["id"].get<std::string>() + "/reject", nullptr, sam_);
    EXPECT_EQ(reply.status, 200);
    request_ids.push_back(reply.headers.find("X-Request-Id")->second);
    return request_ids;
  }

  std::string sam_;
  std::string mere_;
  std::string hannah_;
};

TEST_F(AuditLog, FiltersByCategoryAndRequestNewestFirstAndListsEveryCategory) {
  const auto request_ids = decide_two_things();
  const std::string& mere = mere_;
  const auto all = audit("", mere).body;
  ASSERT_GE(all["events"].size(), 2u);
  EXPECT_EQ(all["events"][0]["action"], "approval.rejected") << "newest first";
  EXPECT_EQ(all["events"][1]["action"], "office.approved");

  std::set<std::string> categories;
  for (const auto& event : all["events"]) {
    const std::string action = event["action"];
    // The category is the part before the first dot: "office.approved" gives "office".
    categories.insert(action.substr(0, action.find('.')));
  }
  // A std::set becomes a sorted JSON array without repeats, so this one comparison checks content,
  // order and uniqueness.
  EXPECT_EQ(all["categories"], json(categories)) << "in name order";

  struct Case {
    std::string query;
    std::set<std::string> actions;
  };
  // Filters combine, so the office category with the approval's request id matches nothing. An
  // unknown category is answered with 200 and an empty list, not an error.
  const Case cases[] = {
      {"?category=office", {"office.approved"}},
      {"?correlation_id=" + request_ids[0], {"office.approved"}},
      {"?correlation_id=" + request_ids[1], {"approval.rejected"}},
      {"?category=office&correlation_id=" + request_ids[1], {}},
      {"?category=nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const auto reply = audit(c.query, mere);
    ASSERT_EQ(reply.status, 200);
    // Collected as a set, so several events with the same action count once.
    std::set<std::string> actions;
    for (const auto& event : reply.body["events"]) {
      actions.insert(event["action"].get<std::string>());
    }
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(reply.body["categories"], all["categories"]) << "whatever the filter";
  }

  const auto approvals = audit("?category=approval", mere).body["events"];
  // Without this check an empty list would pass the loop below untested.
  ASSERT_FALSE(approvals.empty());
  for (const auto& event : approvals) {
    EXPECT_TRUE(event["action"].get<std::string>().starts_with("approval.")) << event;
  }
  // The demo's history is written after the fact, yet it reads newest first by time.
  for (std::size_t i = 1; i < all["events"].size(); ++i) {
    // Equal times are allowed, since several events can share one timestamp.
    EXPECT_GE(all["events"][i - 1]["created_at"], all["events"][i]["created_at"]) << i;
  }
}

TEST_F(AuditLog, EachBusinessSeesOnlyItsOwnEvents) {
  const auto request_ids = decide_two_things();
  const std::string& hannah = hannah_;
  // The ids are real and were just written, so the empty list comes from the business boundary and
  // not from a wrong id.
  for (const auto& id : request_ids) {
    EXPECT_EQ(audit("?correlation_id=" + id, hannah).body["events"], json::array());
  }
  // The category list is kept apart too: the office event written above must not show up in it.
  EXPECT_FALSE(audit("", hannah).body["categories"].contains("office"));
}

// A request that writes several events ties them together with its own id: approving one
// approval first expires the business's overdue ones.
TEST_F(AuditLog, EveryEventOfOneRequestCarriesItsId) {
  const std::string& sam = sam_;
  std::vector<json> pending;
  const auto approvals_reply = server().get("/v1/approvals", sam);
  for (const auto& approval : approvals_reply.body["approvals"]) {
    if (approval["status"] == "pending") {
      pending.push_back(approval);
    }
  }
  // One approval is approved and two are made overdue, so three are needed.
  ASSERT_GE(pending.size(), 3u);
  {
    // The block destroys the file handle before the server is asked to write again.
    DataFile file(data_.path());
    for (std::size_t i = 1; i < 3; ++i) {
      // The expiry is held twice, in a column and inside the JSON data, so both are set to keep
      // them in agreement. Here ?2 fills both places, and an empty result from run means success.
      // Index 0 is left alone because it is the one to approve.
      ASSERT_EQ(file.run("UPDATE approvals SET expires_at = ?2, data = json_set(data, "
                         "'$.expires_at', ?2) WHERE id = ?1",
                         {pending[i]["id"].get<std::string>(), "2000-01-01T00:00:00Z"}),
                "");
    }
  }
  const auto reply =
      server().post("/v1/approvals/" + pending[0]["id"].get<std::string>() + "/approve",
                    {{"action_digest", pending[0]["action_digest"]}}, sam);
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  const std::string request_id = reply.headers.find("X-Request-Id")->second;

  const auto events = server().get("/v1/audit-events?correlation_id=" + request_id, sam).body;
  // A multiset keeps both "approval.expired" entries, which a set would merge into one. The
  // request must have written exactly three events.
  std::multiset<std::string> actions;
  for (const auto& event : events["events"]) {
    EXPECT_EQ(event["correlation_id"], request_id);
    EXPECT_TRUE(event["sentence"].is_string());
    actions.insert(event["action"].get<std::string>());
  }
  EXPECT_EQ(actions, (std::multiset<std::string>{"approval.expired", "approval.expired",
                                                 "approval.approved"}));
}

TEST_F(AuditLog, TheLogRefusesChangesAndDeletions) {
  // Puts an office.approved row in the log, so the statements with a WHERE clause have something
  // to match. A refusal raised per row would not show on a statement that matches none.
  decide_two_things();
  DataFile file(data_.path());
  // Joins three columns into one text per row, so a single comparison before and after covers them
  // all.
  const std::string listing = "SELECT id || ' ' || action || ' ' || data FROM audit_events";
  const auto before = file.column(listing);
  ASSERT_FALSE(before.empty());
  const char* attempts[] = {
      "UPDATE audit_events SET action = 'office.rejected' WHERE action = 'office.approved'",
      "UPDATE audit_events SET data = '{}'",
      "DELETE FROM audit_events WHERE action = 'office.approved'",
      "DELETE FROM audit_events",
  };
  for (const char* attempt : attempts) {
    EXPECT_NE(file.run(attempt), "") << attempt;
  }
  // An error alone does not prove that nothing changed, so the rows are compared as well.
  EXPECT_EQ(file.column(listing), before);
}

}  // namespace
}  // namespace zavo::testing
