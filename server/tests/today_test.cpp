/*
 * Checks the day's page, /v1/today, in three ways. Its numbers are compared with the lists they
 * summarise, fetched separately. Its freshness is tested by writing through one server, reading
 * the page there, then starting another server on the same data folder and expecting the same page
 * from it. Last, the cache of inputs behind the page is driven directly against the database, to
 * see which parts a write causes to be read again and which stay. The demo data is shared by the
 * steps within a test, so their order matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "areas/today/today_inputs.h"
#include "store/database.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// Counts what waits from the approvals and drafts lists themselves, so the numbers on the day's
// page are held against a second source rather than against their own sum.
class TodayCounts : public DemoServerTest {
 protected:
  // What the Approvals page shows waiting: pending approvals and undecided office drafts.
  std::size_t waiting_on_the_approvals_page() {
    std::size_t count = 0;
    const json approvals = server().get("/v1/approvals", viewer()).body["approvals"];
    for (const auto& approval : approvals) {
      count += approval["status"] == "pending" ? 1 : 0;
    }
    for (const auto& draft : drafts()) {
      count += draft["status"] == "draft" ? 1 : 0;
    }
    return count;
  }
  json drafts() { return server().get("/v1/office/drafts", viewer()).body["drafts"]; }
  static int stage(const json& today, const char* name) {
    for (const auto& entry : today["pipeline"]) {
      if (entry["stage"] == name) {
        return entry["count"];
      }
    }
    ADD_FAILURE() << "no stage " << name;
    // The failure is already recorded; -1 only gives the caller a number that no count can equal.
    return -1;
  }
};

TEST_F(TodayCounts, EveryWaitingNumberCountsWhatItsLabelSays) {
  const auto check = [&](const char* moment) {
    SCOPED_TRACE(moment);
    const json today = server().get("/v1/today", viewer()).body;
    const std::size_t waiting = waiting_on_the_approvals_page();
    // An ASSERT inside a lambda returns from the lambda alone, so the test would go on to its next
    // step. The strict comparison matters: if the two numbers were equal, the checks below
    // couldn't tell a page that mixes them up.
    ASSERT_GT(waiting, today["queue_total"].get<std::size_t>())
        << "the demo has requests besides follow-ups waiting";
    EXPECT_EQ(today["waiting"], waiting) << "the day's number is the Approvals page's";
    EXPECT_EQ(stage(today, "waiting"), today["queue_total"]) << "the flow counts follow-ups";
    EXPECT_EQ(today["next_action"]["target"], "approve") << "the Approvals page shows them all";
    EXPECT_EQ(today["next_action"]["label"],
              "Review " + std::to_string(waiting) + " waiting items");
    const std::string finding = today["finding"];
    EXPECT_TRUE(finding.ends_with(" " + std::to_string(waiting) + " items wait for your OK."))
        << finding;
  };
  check("as the demo starts");

  // Deciding an office draft takes it off every count that holds it.
  json undecided;
  // Takes the first undecided draft whose safety verdict isn't hold. The nested defaults let a
  // draft with no safety entry, or no verdict in it, pass as having an empty verdict.
  for (const auto& draft : drafts()) {
    if (draft["status"] == "draft" &&
        draft.value("safety", json::object()).value("verdict", "") != "hold") {
      undecided = draft;
      break;
    }
  }
  ASSERT_TRUE(undecided.is_object());
  const auto rejected =
      server().post("/v1/office/drafts/" + undecided["id"].get<std::string>() + "/reject",
                    {{"reason", "Not this week"}}, approver());
  ASSERT_EQ(rejected.status, 200) << rejected.body.dump();
  // Every expectation is worked out again from the lists, so no number from before the rejection
  // is carried over.
  check("after an office draft is decided");
}

// The day's page of both demo businesses, kept by a server that has answered it before, against the
// page a server that has not builds afresh from the same data.
class TodayKeptCurrent : public DemoServerTest {
 protected:
  struct Pages {
    json harbourside;
    json rimu;
  };

  // The tokens are fetched once and used with every later server, so they have to stay valid
  // across the restarts in start().
  void SetUp() override {
    start();
    ana_ = viewer();
    hannah_ = token("usr_hannah", demo::kRimuPhysio);
  }
  // With the office away unless a test asks for it, so that only the test writes.
  void start() {
    // The old server is destroyed before the next one opens the same data folder, so two never run
    // on it at once. The interval is read here, which means a changed office_interval_ takes
    // effect only at the next start().
    server_.reset();
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.office_interval = office_interval_;
    options.log = [](std::string_view) {};
    server_ = std::make_unique<TestServer>(std::move(options));
  }
  // The parts that move with the clock between two requests are left out.
  static json steady(json today) {
    // Without this, two equal pages would differ whenever the clock moved on between the requests,
    // as the kept and the fresh page are never asked for at the same moment.
    for (auto& entry : today["queue"]) {
      entry.erase("waiting_hours");
    }
    today["window"].erase("start");
    today["window"].erase("end");
    return today;
  }
  Pages pages() {
    const auto harbourside = server().get("/v1/today", ana_);
    const auto rimu = server().get("/v1/today", hannah_);
    EXPECT_EQ(harbourside.status, 200);
    EXPECT_EQ(rimu.status, 200);
    return {steady(harbourside.body), steady(rimu.body)};
  }
  // The pages this server keeps are the ones a new server builds; returns the new server's.
  Pages expect_current() {
    // The kept pages must be read first, because start() replaces the server that holds them.
    // Reading the fresh pages also makes the new server answer both businesses once, so the next
    // write meets a server that has a page to bring up to date.
    const Pages kept = pages();
    start();
    const Pages fresh = pages();
    EXPECT_EQ(kept.harbourside, fresh.harbourside) << "Harbourside's page is out of date";
    EXPECT_EQ(kept.rimu, fresh.rimu) << "Rimu Physio's page is out of date";
    return fresh;
  }
  json first(const std::string& path, const std::string& list,
             const std::function<bool(const json&)>& wanted) {
    const auto reply = server().get(path, ana_);
    for (const auto& entry : reply.body[list]) {
      if (wanted(entry)) {
        return entry;
      }
    }
    // The empty object lets the caller go on, but an id looked up in it is null and its conversion
    // to a string throws.
    ADD_FAILURE() << "nothing wanted in " << path;
    return json::object();
  }

  // An hour keeps the office from writing during a test. Tests that want its writes shorten this
  // and call start() again.
  std::chrono::milliseconds office_interval_ = std::chrono::hours(1);
  std::string ana_;
  std::string hannah_;
};

TEST_F(TodayKeptCurrent, EveryWriteThatChangesTheDayShowsOnItsBusinessPage) {
  enum class Shows { harbourside, rimu };
  struct Case {
    const char* name;
    Shows shows;
    std::function<JsonReply()> write;
  };
  const std::string jordan = operator_();
  const std::string sam = approver();
  const std::string mere = admin();
  // The same request with the same key is sent by two cases in a row, and both must change the
  // page: the second call has to show more than the first did.
  const auto draft_follow_ups = [&] {
    return server().send("POST", "/v1/workflows/follow-up-drafts", "{}", jordan, "",
                         {{"Idempotency-Key", "today-drafts"}});
  };
  // The cases build on one another and can't be reordered freely: reactivating follows revoking
  // and resuming follows pausing. The lambdas look up their approval or draft only when called, so
  // they find one still undecided after the earlier writes.
  const Case cases[] = {
      {"an import", Shows::harbourside,
       [&] { return server().post("/v1/quen/sync", json::object(), jordan); }},
      {"follow-ups asked for", Shows::harbourside, draft_follow_ups},
      {"follow-ups written", Shows::harbourside, draft_follow_ups},
      {"a follow-up approved", Shows::harbourside,
       [&] {
         const json approval = approval_where(sam, "pending");
         return server().post("/v1/approvals/" + approval["id"].get<std::string>() + "/approve",
                              {{"action_digest", approval["action_digest"]}}, sam);
       }},
      {"a request rejected", Shows::harbourside,
       [&] {
         const json approval = approval_where(sam, "pending", false);
         return server().post("/v1/approvals/" + approval["id"].get<std::string>() + "/reject",
                              {{"reason", "Not now"}}, sam);
       }},
      {"an office draft rejected", Shows::harbourside,
       [&] {
         const json draft = first("/v1/office/drafts", "drafts",
                                  [](const json& d) { return d["status"] == "draft"; });
         return server().post("/v1/office/drafts/" + draft["id"].get<std::string>() + "/reject",
                              {{"reason", "Not this week"}}, sam);
       }},
      {"the phone connection revoked", Shows::harbourside,
       [&] { return server().post("/v1/connections/quen/revoke", json::object(), mere); }},
      {"the phone connection reactivated", Shows::harbourside,
       [&] { return server().post("/v1/connections/quen/reactivate", json::object(), mere); }},
      {"the business paused", Shows::harbourside,
       [&] {
         return server().post("/v1/admin/pause", {{"reason", "Quiet week"}}, mere);
       }},
      {"the business resumed", Shows::harbourside,
       [&] { return server().post("/v1/admin/resume", json::object(), mere); }},
      {"a request in the other business decided by someone in both", Shows::rimu,
       [&] {
         const std::string mere_at_rimu = token("usr_mere", demo::kRimuPhysio);
         const json approval = approval_where(mere_at_rimu, "pending", false);
         return server().post("/v1/approvals/" + approval["id"].get<std::string>() + "/reject",
                              {{"reason", "Not now"}}, mere_at_rimu);
       }},
      {"the other business paused", Shows::rimu,
       [&] {
         return server().post("/v1/admin/pause", {{"reason", "Quiet week"}},
                              token("usr_hannah", demo::kRimuPhysio));
       }},
  };
  // The first call also swaps in a server that has answered both pages, which the first case
  // needs.
  Pages before = expect_current();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto written = test.write();
    ASSERT_LT(written.status, 300) << written.body.dump();
    const Pages after = expect_current();
    const bool harbourside = test.shows == Shows::harbourside;
    // Checks that the write was worth testing: if the page stayed the same, a server that never
    // refreshed it would pass too.
    EXPECT_NE(harbourside ? before.harbourside : before.rimu,
              harbourside ? after.harbourside : after.rimu)
        << "the write shows on the day's page";
    EXPECT_EQ(harbourside ? before.rimu : before.harbourside,
              harbourside ? after.rimu : after.harbourside)
        << "and only on its own business's";
    // The next case is measured against the state this one left behind, not the state at the
    // start.
    before = after;
  }
}

// An approval the office expires once its time has passed: the test moves its time into the past
// behind the server's back, so only the office's own write can tell the day's page.
TEST_F(TodayKeptCurrent, AnApprovalTheOfficeExpiresLeavesTheDay) {
  office_interval_ = std::chrono::milliseconds(20);
  // SetUp already started a server with the hour-long interval, so the shorter one needs a
  // restart.
  start();
  const std::string sam = approver();
  const Pages before = expect_current();
  const json approval = approval_where(sam, "pending", false);
  {
    // Opens the server's database file a second time while it runs. The braces end this store and
    // its writer before the waiting begins, so they don't stay open beside the office's own write.
    auto data = store::Store::open(data_.path() / "zavo.db");
    auto db = data->writer();
    store::Transaction transaction(*db);
    // The time is held twice, in the column and in the JSON, and ?2 sets both so that they agree.
    db->prepare(
          "UPDATE approvals SET expires_at = ?2, data = json_set(data, '$.expires_at', ?2) "
          "WHERE id = ?1")
        .bind_all(approval["id"].get<std::string>(), "2000-01-01T00:00:00Z")
        .run();
    transaction.commit();
  }
  // Looks for the audit event of this very approval; another approval expiring doesn't end the
  // wait. It returns a bool, so the ASSERT on the deadline has to stand in the loop outside.
  const auto expired = [&] {
    const auto log = server().get("/v1/audit-events", sam);
    for (const auto& event : log.body["events"]) {
      if (event["action"] == "approval.expired" &&
          event["metadata"].value("approval_id", "") == approval["id"]) {
        return true;
      }
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!expired()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the office expired nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The kept page comes from the server whose office did the expiring, since no restart happened
  // in between.
  const Pages after = expect_current();
  // Exactly one fewer: only the approval moved into the past may leave the count.
  EXPECT_EQ(after.harbourside["waiting"].get<int>(), before.harbourside["waiting"].get<int>() - 1);
  EXPECT_EQ(after.rimu, before.rimu);
}

// What one business's page is made from stays in place while another business writes, and its
// calls while only the rest of its own data changes.
TEST_F(TodayKeptCurrent, AWriteRereadsOnlyWhatItChanged) {
  // With the server gone, the writes below are the only ones, so whatever is read again is due to
  // them.
  server_.reset();
  auto data = store::Store::open(data_.path() / "zavo.db");
  areas::today::TodayInputsCache cache;
  const std::string harbourside(demo::kHarbourside);
  const std::string rimu(demo::kRimuPhysio);
  const auto inputs = [&](const std::string& organization_id) {
    // Counted before the reader opens, so the count can't be newer than the data read. Keep this
    // order: a count taken afterwards could cover a write the reader didn't see, and old inputs
    // would pass as current.
    const auto counted = data->generation();
    auto reader = data->reader();
    store::Transaction transaction(*reader);
    return cache.get(*reader, organization_id,
                     areas::today::today_generations(*data, organization_id, counted));
  };
  const auto write = [&](const char* sql) {
    auto db = data->writer();
    store::Transaction transaction(*db);
    db->execute_script(sql);
    transaction.commit();
  };
  const auto harbourside_inputs = inputs(harbourside);
  const auto rimu_inputs = inputs(rimu);
  // The results are handles used through ->, so equality asks whether it is the same object, not
  // whether the contents match. The earlier results are kept in variables for these comparisons.
  ASSERT_EQ(inputs(harbourside), harbourside_inputs) << "unchanged data is read once";

  write(
      "UPDATE approvals SET expires_at = '2000-01-01T00:00:00Z', "
      "data = json_set(data, '$.expires_at', '2000-01-01T00:00:00Z') "
      "WHERE organization_id = 'org_harbourside' AND status = 'pending'");
  EXPECT_EQ(inputs(rimu), rimu_inputs) << "Rimu Physio's inputs stay";
  const auto decided = inputs(harbourside);
  EXPECT_NE(decided, harbourside_inputs);
  // An ASSERT, because back() on an empty list is undefined. All pending approvals of this
  // business got the same time, so the last entry shows it whatever the order.
  ASSERT_FALSE(decided->pending_expiries.empty());
  EXPECT_EQ(decided->pending_expiries.back(), "2000-01-01T00:00:00Z") << "read again, anew";
  // The inputs are new but their calls part is the old object, carried over because the write
  // touched only approvals.
  EXPECT_EQ(decided->calls, harbourside_inputs->calls) << "the calls are not read again";

  write("UPDATE calls SET drafted = 1 WHERE organization_id = 'org_harbourside'");
  const auto drafted = inputs(harbourside);
  EXPECT_NE(drafted->calls, decided->calls);
  // With drafted set to 1 on all of this business's calls, none is left to draft, which shows the
  // new calls object was read after the write.
  EXPECT_EQ(drafted->calls->ready_to_draft, 0);
  EXPECT_EQ(inputs(rimu), rimu_inputs);

  // A person's name belongs to no one business: every page is read again, calls and all.
  write("UPDATE users SET display_name = 'Mere T' WHERE id = 'usr_mere'");
  // The counterpart of the checks above: Rimu Physio's inputs stayed the same object through both
  // earlier writes, and now even its calls must be replaced.
  const auto renamed = inputs(harbourside);
  EXPECT_NE(renamed->calls, drafted->calls);
  EXPECT_NE(inputs(rimu)->calls, rimu_inputs->calls);
}

}  // namespace
}  // namespace zavo::testing
