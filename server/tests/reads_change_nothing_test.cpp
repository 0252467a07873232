// Reading never writes: every GET leaves the database file as it was, paused or not. The office's
// own work (due follow-up steps, overdue approvals) is done by the server's background worker,
// which leaves a paused business alone. The database is read with the plain SQLite API from
// outside.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/api_server.h"
#include "demo/demo_people.h"
#include "store/clock.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// Held as std::string so that tests can join it with "|" and compare it with the stored rows.
const std::string kHarbourside(demo::kHarbourside);
const std::string kRimuPhysio(demo::kRimuPhysio);
// Long enough that the office never works during a test; short enough to watch it work.
constexpr std::chrono::milliseconds kOfficeIdle = std::chrono::hours(1);
// A test that waits kOfficeBusy * 10, which is 200 ms, leaves room for about ten rounds of office
// work.
constexpr std::chrono::milliseconds kOfficeBusy = 20ms;

// The API server on `folder`, its office working every `office_interval`; whatever the office
// logs is a problem the test reports.
class Server {
 public:
  // The interval is fixed for the life of the server. A test that wants an idle office first and a
  // busy one later destroys this object and starts another on the same folder.
  Server(const fs::path& folder, std::chrono::milliseconds office_interval)
      : server_(options(folder, office_interval, office_problems_)) {}
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Turns anything the office logged into a failure of the running test, so each test checks this
  // without asking for it.
  ~Server() {
    // Members are destroyed only after this body, so the server is still running here and its log
    // callback may be adding a line at this moment.
    const std::lock_guard lock(office_problems_->mutex);
    // The streamed part is evaluated only when the expectation fails, which means the list has a
    // first line to show.
    EXPECT_TRUE(office_problems_->lines.empty()) << office_problems_->lines.front();
  }

  JsonReply get(const std::string& path, const std::string& token) const {
    return server_.get(path, token);
  }
  JsonReply post(const std::string& path, const std::string& token, const json& body = json(),
                 const httplib::Headers& extra = {}) const {
    // A null body is sent as an empty string, not as the text "null". A caller that needs an empty
    // JSON object passes json::object(), which goes out as "{}".
    return server_.send("POST", path, body.is_null() ? std::string() : body.dump(), token, {},
                        extra);
  }
  std::string login(const std::string& user_id, const std::string& organization_id) const {
    return server_.dev_login(user_id, organization_id);
  }

 private:
  struct Problems {
    std::mutex mutex;
    std::vector<std::string> lines;
  };

  // Static because the constructor calls it while initialising server_, before the object is
  // complete. What it needs is therefore handed in.
  static app::ApiServerOptions options(const fs::path& folder,
                                       std::chrono::milliseconds office_interval,
                                       const std::shared_ptr<Problems>& problems) {
    app::ApiServerOptions options;
    options.data_folder = folder;
    options.office_interval = office_interval;
    // The lambda holds its own shared_ptr, so the list stays alive for as long as any copy of the
    // callback does.
    options.log = [problems](std::string_view line) {
      // Only lines beginning with "office" are kept. Other log lines are dropped and can't fail a
      // test.
      if (line.starts_with("office")) {
        const std::lock_guard lock(problems->mutex);
        problems->lines.emplace_back(line);
      }
    };
    return options;
  }

  // Made before the server, whose log writes into it.
  std::shared_ptr<Problems> office_problems_ = std::make_shared<Problems>();
  TestServer server_;
};

// Table name to its rows, each row its values joined, sorted.
using Contents = std::map<std::string, std::vector<std::string>>;

// The database file as another program sees it, beside the running server.
class Database {
 public:
  explicit Database(const fs::path& file) {
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database, so a server
    // must have created the file first.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // SQLite normally hands back a handle even when opening fails. The message is copied out
      // before the close, and the close is done here because a constructor that throws never
      // reaches the destructor.
      const std::string message = sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    // The running server may hold a lock on the file. SQLite then retries for up to five seconds
    // before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
  }
  // Two copies would close the same handle twice.
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { sqlite3_close(db_); }

  // Each row's values joined by "|", NULL as "NULL", in the query's order.
  std::vector<std::string> rows(const std::string& sql,
                                const std::vector<std::string>& values = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    // SQLite numbers parameters from 1, so values[0] goes to ?1. Every value is bound as text, and
    // SQLITE_TRANSIENT makes SQLite keep its own copy.
    for (std::size_t i = 0; i < values.size(); ++i) {
      sqlite3_bind_text(statement, static_cast<int>(i + 1), values[i].c_str(), -1,
                        SQLITE_TRANSIENT);
    }
    std::vector<std::string> found;
    int step = SQLITE_ROW;
    // An UPDATE goes through the same loop: its first step does the work and returns SQLITE_DONE,
    // so the result is empty.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // SQLite converts numbers to text here and returns a null pointer for an SQL NULL.
        const auto* text = sqlite3_column_text(statement, i);
        row.append(i > 0 ? "|" : "").append(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      found.push_back(std::move(row));
    }
    // Finalised before the error check so that a failing step doesn't leave the statement open
    // when the exception is thrown.
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) {
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    return found;
  }
  // Gives the first row, or an empty string when nothing matches. Tests that need a row check for
  // the empty string.
  std::string value(const std::string& sql, const std::vector<std::string>& values = {}) {
    const auto found = rows(sql, values);
    return found.empty() ? std::string() : found.front();
  }

  Contents contents() {
    Contents contents;
    for (const auto& table :
         rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
      auto table_rows = rows("SELECT * FROM \"" + table + "\"");
      // A SELECT without ORDER BY promises no order. Sorting makes two readings equal whenever
      // they hold the same rows.
      std::sort(table_rows.begin(), table_rows.end());
      contents[table] = std::move(table_rows);
    }
    return contents;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The tables whose rows differ, by name.
std::vector<std::string> changed_tables(const Contents& before, const Contents& after) {
  std::vector<std::string> changed;
  for (const auto& [table, rows] : after) {
    const auto old = before.find(table);
    // A table that exists only in `after` counts as changed too. The names come out in
    // alphabetical order because Contents is a map.
    if (old == before.end() || old->second != rows) {
      changed.push_back(table);
    }
  }
  return changed;
}

// Every reading route of the API, as a member of the business reads it.
constexpr const char* kReadRoutes[] = {
    "/v1/today",
    "/v1/approvals",
    "/v1/workflows",
    "/v1/workflows?limit=50",
    "/v1/quen/calls",
    "/v1/audit-events",
    "/v1/business",
    "/v1/me",
    "/v1/me/organizations",
    "/v1/policy",
    "/v1/admin/status",
    "/v1/connections",
    "/v1/billing",
    "/v1/office/drafts",
    "/v1/office/features",
    "/v1/office/designs/images",
    "/v1/office/designs/images/pho_harbourside_van",
    "/v1/brand",
    "/v1/brand/logo",
    "/v1/brand/photos/pho_harbourside_van",
    "/v1/onboarding",
    "/v1/tour",
    "/v1/features",
    "/v1/auth/config",
    "/v1/dev/accounts",
};

// Each test gets a fixture and data folder of its own. Servers started one after another within a
// test share that folder, so what one stored is what the next one finds.
class ReadsChangeNothing : public ::testing::Test {
 protected:
  // Server can be neither copied nor moved, so it is handed out by pointer. Resetting or leaving
  // the scope of that pointer stops it.
  std::unique_ptr<Server> start(std::chrono::milliseconds office_interval) {
    return std::make_unique<Server>(data_.path(), office_interval);
  }
  // Each call opens a connection of its own, and a temporary one closes at the end of the
  // statement. No test connection is left open to hold a lock against the server.
  Database database() const { return Database(data_.path() / "zavo.db"); }

  // The newest pending follow-up of the business, as stored.
  std::string pending_follow_up(const std::string& organization_id) {
    return database().value(
        "SELECT id FROM approvals WHERE organization_id = ? AND status = 'pending' AND "
        "json_extract(data, '$.draft') IS NOT NULL ORDER BY created_at DESC LIMIT 1",
        {organization_id});
  }
  void set_expiry(const std::string& approval_id, store::TimePoint at) {
    // The expiry is stored twice, in the column and inside the JSON. Both are set from the same ?1
    // so they can't disagree.
    database().rows(
        "UPDATE approvals SET expires_at = ?1, data = json_set(data, '$.expires_at', ?1) "
        "WHERE id = ?2",
        {store::iso_utc(at), approval_id});
  }
  std::string stored_status(const std::string& approval_id) {
    return database().value("SELECT status FROM approvals WHERE id = ?", {approval_id});
  }
  // "org_harbourside|apr_..." for each of the office's own events of this kind, oldest first.
  std::vector<std::string> office_events(const std::string& action) {
    return database().rows(
        "SELECT organization_id, json_extract(data, '$.metadata.approval_id') FROM audit_events "
        "WHERE correlation_id = 'req_office' AND action = ? ORDER BY seq",
        {action});
  }

  TempFolder data_;
};

// Waits until `done` holds, for at most ten seconds.
template <typename Check>
bool eventually(Check done) {
  // The steady clock only moves forward, so a change to the system time can't shorten or stretch
  // the wait.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

json approval_in(const JsonReply& reply, const std::string& id) {
  for (const auto& approval : reply.body["approvals"]) {
    if (approval["id"] == id) {
      return approval;
    }
  }
  // Gives a null JSON value when the id isn't listed. Looking up "status" on that temporary gives
  // null again, so the comparison fails as an ordinary expectation.
  return {};
}

// Sets up both kinds of due work, an overdue approval and unwritten draft steps, then compares the
// whole database around every GET. With two pause states, two members and 25 routes, that makes
// 100 comparisons.
TEST_F(ReadsChangeNothing, NoReadingRouteWritesWithWorkDueWhetherPausedOrNot) {
  // This first server is here to fill the folder. It stops when the lambda returns, after the id
  // has been read, so the expiry below is changed with no server running.
  const std::string overdue = [&] {
    const auto first = start(kOfficeIdle);
    return pending_follow_up(kHarbourside);
  }();
  ASSERT_FALSE(overdue.empty());
  set_expiry(overdue, store::now() - 1h);

  const auto server = start(kOfficeIdle);
  // Everyone signs in before the first snapshot, because a sign-in is itself a write.
  const std::string mere = server->login("usr_mere", kHarbourside);
  const std::string jordan = server->login("usr_jordan", kHarbourside);
  const std::string ana = server->login("usr_ana", kHarbourside);
  // Submitted steps the office has yet to write.
  const auto started = server->post("/v1/workflows/follow-up-drafts", jordan, json::object(),
                                    {{"Idempotency-Key", "due-work"}});
  ASSERT_EQ(started.status, 200) << started.body.dump();
  ASSERT_EQ(started.body["state"], "waiting_for_tesh");

  for (const bool paused : {false, true}) {
    if (paused) {
      ASSERT_EQ(server->post("/v1/admin/pause", mere, {{"reason", "Checking reads"}}).status, 200);
    }
    for (const std::string& token : {ana, mere}) {
      for (const char* path : kReadRoutes) {
        // Taken anew for each request, so a difference points to the one route named in the
        // message.
        const Contents before = database().contents();
        const auto reply = server->get(path, token);
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.body.dump();
        EXPECT_EQ(changed_tables(before, database().contents()), std::vector<std::string>())
            << "GET " << path << (paused ? " while paused" : "");
      }
    }
    const auto listed = server->get("/v1/workflows", ana).body["workflows"][0];
    EXPECT_EQ(listed["id"], started.body["id"]);
    EXPECT_EQ(listed["state"], "waiting_for_tesh") << "as stored";
    // The listing works out "expired" from the time. The stored status is still "pending", as the
    // check after the loop shows.
    EXPECT_EQ(approval_in(server->get("/v1/approvals", ana), overdue)["status"], "expired");
  }
  EXPECT_EQ(stored_status(overdue), "pending");
  EXPECT_TRUE(office_events("approval.expired").empty());

  // Deciding it is refused, and the refusal may write what the reads only showed.
  const std::string sam = server->login("usr_sam", kHarbourside);
  const auto shown = approval_in(server->get("/v1/approvals", sam), overdue);
  const auto approved = server->post("/v1/approvals/" + overdue + "/approve", sam,
                                     {{"action_digest", shown["action_digest"]}});
  // The approver sends the digest exactly as listed, so what stands in the way is the expiry. This
  // POST, unlike the reads, does store the new status.
  EXPECT_EQ(approved.status, 409) << approved.body.dump();
  EXPECT_EQ(stored_status(overdue), "expired");
}

TEST_F(ReadsChangeNothing, ARepeatedDraftRequestMovesNothingOnWhilePaused) {
  const auto server = start(kOfficeIdle);
  const std::string mere = server->login("usr_mere", kHarbourside);
  const std::string jordan = server->login("usr_jordan", kHarbourside);
  // Every call carries the same idempotency key, so the second and third calls repeat the first
  // request and start no new workflow.
  const auto draft = [&] {
    return server->post("/v1/workflows/follow-up-drafts", jordan, json::object(),
                        {{"Idempotency-Key", "press-once"}});
  };
  const auto first = draft();
  ASSERT_EQ(first.status, 200) << first.body.dump();
  ASSERT_EQ(first.body["state"], "waiting_for_tesh");
  ASSERT_EQ(server->post("/v1/admin/pause", mere, {{"reason", "Checking drafts"}}).status, 200);

  // Taken after the pause, which writes rows of its own.
  const Contents before = database().contents();
  const auto replayed = draft();
  EXPECT_EQ(replayed.status, 200);
  EXPECT_EQ(replayed.body, first.body) << "the workflow as it stands";
  EXPECT_EQ(changed_tables(before, database().contents()), std::vector<std::string>());

  // This resumes one workflow. The later "/v1/admin/resume" lifts the pause from the whole
  // business.
  const std::string resume = "/v1/workflows/" + first.body["id"].get<std::string>() + "/resume";
  EXPECT_EQ(server->post(resume, jordan).status, 423);
  EXPECT_EQ(server->get("/v1/workflows", jordan).body["workflows"][0]["state"], "waiting_for_tesh");

  ASSERT_EQ(server->post("/v1/admin/resume", mere, json::object()).status, 200);
  // Once the pause is lifted the same repeated request does move the workflow on, so it was the
  // pause that held it still above.
  EXPECT_EQ(draft().body["state"], "awaiting_review");
}

// Two businesses have work due and only one is paused. The other acts as the control: its expiry
// proves that the office was running while the paused one stayed untouched.
TEST_F(ReadsChangeNothing, TheOfficeWritesDueStepsOnItsOwnExceptWhilePaused) {
  std::string workflow_id;
  std::string rimu_overdue;
  {
    const auto server = start(kOfficeIdle);
    const std::string mere = server->login("usr_mere", kHarbourside);
    const std::string jordan = server->login("usr_jordan", kHarbourside);
    const auto started = server->post("/v1/workflows/follow-up-drafts", jordan, json::object());
    ASSERT_EQ(started.body["state"], "waiting_for_tesh") << started.body.dump();
    workflow_id = started.body["id"];
    // The pause has to outlast this server, since the office that must respect it belongs to the
    // next one.
    ASSERT_EQ(server->post("/v1/admin/pause", mere, {{"reason", "Office off"}}).status, 200);
    rimu_overdue = database().value(
        "SELECT id FROM approvals WHERE organization_id = ? AND status = 'pending' LIMIT 1",
        {kRimuPhysio});
  }
  ASSERT_FALSE(rimu_overdue.empty());
  set_expiry(rimu_overdue, store::now() - 1min);
  const std::string workflow_sql =
      "SELECT json_extract(data, '$.state') FROM workflows WHERE id = ?";
  // Read between the two servers, after the pause and the changed expiry, so later differences
  // come from the second server.
  const Contents before = database().contents();

  const auto server = start(kOfficeBusy);
  // The office is at work: the other business's approval expires.
  ASSERT_TRUE(eventually([&] { return stored_status(rimu_overdue) == "expired"; }));
  // The control shows that at least one round has begun. The extra 200 ms gives further rounds a
  // chance to touch the paused business.
  std::this_thread::sleep_for(kOfficeBusy * 10);
  EXPECT_EQ(database().value(workflow_sql, {workflow_id}), "waiting_for_tesh");
  const Contents paused = database().contents();
  for (const char* table : {"workflows", "approvals", "audit_events"}) {
    const auto harbourside = [&](const Contents& contents) {
      std::vector<std::string> rows;
      for (const auto& row : contents.at(table)) {
        // Only rows that mention the paused business anywhere in their joined values are compared.
        // The control's own rows have changed by now and would hide the answer.
        if (row.find(kHarbourside) != std::string::npos) {
          rows.push_back(row);
        }
      }
      return rows;
    };
    // Comparing inside EXPECT_TRUE keeps a failure to the table's name, with no dump of every row.
    EXPECT_TRUE(harbourside(before) == harbourside(paused))
        << "the office changed the paused business's " << table;
  }

  const std::string mere = server->login("usr_mere", kHarbourside);
  ASSERT_EQ(server->post("/v1/admin/resume", mere, json::object()).status, 200);
  ASSERT_TRUE(eventually(
      [&] { return database().value(workflow_sql, {workflow_id}) == "awaiting_review"; }));
  const auto workflow =
      json::parse(database().value("SELECT data FROM workflows WHERE id = ?", {workflow_id}));
  // The expected events are built from the workflow's steps in order. Comparing whole lists then
  // requires one event per step, in the same order, with none for another approval.
  std::vector<std::string> drafts;
  for (const auto& step : workflow["steps"]) {
    drafts.push_back(kHarbourside + "|" + step["approval_id"].get<std::string>());
  }
  EXPECT_EQ(office_events("draft.written"), drafts);
}

TEST_F(ReadsChangeNothing, AnApprovalPastItsTimeReadsExpiredAtOnceAndTheOfficeRecordsIt) {
  std::string approval_id;
  {
    const auto server = start(kOfficeIdle);
    const std::string sam = server->login("usr_sam", kHarbourside);
    approval_id = pending_follow_up(kHarbourside);
    ASSERT_FALSE(approval_id.empty());
    // Its time runs out while the server runs, with the day's page already read for this data.
    const auto expires = store::now() + 2s;
    set_expiry(approval_id, expires);
    const auto before = server->get("/v1/today", sam).body;
    EXPECT_EQ(approval_in(server->get("/v1/approvals", sam), approval_id)["status"], "pending");
    // Waits a full second beyond the expiry so the next reads are clearly past it.
    std::this_thread::sleep_until(expires + 1s);

    const auto after = server->get("/v1/today", sam).body;
    // The total falls by exactly one, so this approval left the queue and nothing else did.
    EXPECT_EQ(after["queue_total"], before["queue_total"].get<int>() - 1);
    EXPECT_EQ(after["pipeline"][3]["count"], before["pipeline"][3]["count"].get<int>() - 1);
    for (const auto& entry : after["queue"]) {
      EXPECT_NE(entry["approval_id"], approval_id);
    }
    const auto shown = approval_in(server->get("/v1/approvals", sam), approval_id);
    EXPECT_EQ(shown["status"], "expired");
    // Time ran out without anyone deciding, so no person is named.
    EXPECT_TRUE(shown["decided_by"].is_null());
    EXPECT_EQ(stored_status(approval_id), "pending") << "shown, not written";
  }
  EXPECT_TRUE(office_events("approval.expired").empty());

  // The idle server is gone by now, so the busy office is the one that has to store what the reads
  // only showed.
  const auto server = start(kOfficeBusy);
  ASSERT_TRUE(eventually([&] { return stored_status(approval_id) == "expired"; }));
  // The whole list is compared, so a second event for the same approval would fail here.
  EXPECT_EQ(office_events("approval.expired"),
            std::vector<std::string>{kHarbourside + "|" + approval_id});
}

}  // namespace
}  // namespace zavo::testing
