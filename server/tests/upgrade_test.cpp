// A data folder written by the server as it was before each area kept its own schema version
// (fixtures/earlier_data_folder.sql) must open and upgrade in place with nothing lost. The
// database is built and read with the plain SQLite API, not the store code the upgrade changes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "auth_service_fixture.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kDatabaseFile = "zavo.db";
constexpr const char* kHarbourside = "org_harbourside";
constexpr const char* kRimuPhysio = "org_rimu_physio";
// The account signed up through the stand-in when the fixture was made (see fixtures/README.md).
constexpr const char* kFixtureEmail = "upgrade.fixture@example.test";
constexpr const char* kFixturePassword = "test-only-Fixture-Pass-42";
constexpr const char* kFixtureIdempotencyKey = "fixture-follow-ups-1";

class Sqlite {
 public:
  explicit Sqlite(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      const std::string message = sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
  }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;
  ~Sqlite() { sqlite3_close(db_); }

  // SQLite's error message, or an empty text when the script ran.
  std::string try_exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) {
      return {};
    }
    std::string message = error != nullptr ? error : "failed";
    sqlite3_free(error);
    return message;
  }

  // Each row of the query with its columns as text.
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    std::vector<std::vector<std::string>> result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string>& row = result.emplace_back();
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = sqlite3_column_text(statement, i);
        row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
    }
    sqlite3_finalize(statement);
    return result;
  }

  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    for (auto& row : rows(sql)) {
      values.push_back(std::move(row.at(0)));
    }
    return values;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string quoted_name(const std::string& name) {
  return '"' + name + '"';
}

// Table name to its column names.
using Columns = std::map<std::string, std::vector<std::string>>;
// Table name to its rows, each row one line of SQL literals, sorted.
using TableRows = std::map<std::string, std::vector<std::string>>;

Columns columns_of(const fs::path& file) {
  Sqlite db(file);
  Columns columns;
  for (const auto& table : db.column("SELECT name FROM sqlite_master WHERE type = 'table'")) {
    columns[table] = db.column("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid");
  }
  return columns;
}

// Only the given columns are read, so a column the upgrade adds is not counted as a change.
TableRows dump(const fs::path& file, const Columns& columns) {
  Sqlite db(file);
  TableRows dumped;
  for (const auto& [table, names] : columns) {
    std::string literals;
    for (const auto& name : names) {
      literals += (literals.empty() ? "quote(" : " || ', ' || quote(") + quoted_name(name) + ")";
    }
    auto rows = db.column("SELECT " + literals + " FROM " + quoted_name(table));
    std::sort(rows.begin(), rows.end());
    dumped[table] = std::move(rows);
  }
  return dumped;
}

// The rows one side has and the other lacks; empty when the two are the same.
std::string differences(const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
  std::vector<std::string> lost;
  std::vector<std::string> added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(lost));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::string text;
  for (const auto& row : lost) {
    text += "lost:  " + row + "\n";
  }
  for (const auto& row : added) {
    text += "added: " + row + "\n";
  }
  return text;
}

// A text field of a record; empty when it is missing or null.
std::string text_of(const json& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : "";
}

class UpgradeFromEarlierDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(fs::path(ZAVO_FIXTURES) / "earlier_data_folder.sql");
    ASSERT_TRUE(file) << "the fixture is missing";
    std::stringstream script;
    script << file.rdbuf();
    Sqlite db(database());
    ASSERT_EQ(db.try_exec(script.str()), "");
  }

  fs::path database() const { return data_.path() / kDatabaseFile; }
  // As zavo-api starts by default: development sign-in and the authentication stand-in on.
  // Its fewer password rounds only make new hashes quick; a stored hash names its own rounds.
  TestServer start() const { return TestServer(data_.path(), stand_in_settings({})); }
  // Starts the server on the folder and stops it again without a single request.
  void open_and_close() const { TestServer server = start(); }

  TempFolder data_;
};

TEST_F(UpgradeFromEarlierDataFolder, KeepsEveryRowOfEveryTable) {
  Columns fixture_columns = columns_of(database());
  // Where the stand-in kept its schema version: bookkeeping the upgrade may take over, not data.
  fixture_columns.erase("auth_schema_version");
  const TableRows before = dump(database(), fixture_columns);
  ASSERT_FALSE(before.at("auth_accounts").empty());

  open_and_close();

  const Columns now_columns = columns_of(database());
  for (const auto& [table, names] : fixture_columns) {
    ASSERT_TRUE(now_columns.contains(table)) << "the table " << table << " is gone";
    const auto& kept = now_columns.at(table);
    for (const auto& name : names) {
      ASSERT_TRUE(std::find(kept.begin(), kept.end(), name) != kept.end())
          << "the column " << table << "." << name << " is gone";
    }
  }
  const TableRows after = dump(database(), fixture_columns);
  for (const auto& [table, rows] : before) {
    EXPECT_EQ(differences(rows, after.at(table)), "") << "in the table " << table;
  }
}

TEST_F(UpgradeFromEarlierDataFolder, OpeningASecondTimeChangesNothingFurther) {
  const auto schema = [&] {
    const std::string entries = "SELECT type || ' ' || name || ': ' || coalesce(sql, '') ";
    return Sqlite(database()).column(entries + "FROM sqlite_master ORDER BY 1");
  };
  open_and_close();
  const auto first_schema = schema();
  const Columns columns = columns_of(database());
  const TableRows first = dump(database(), columns);

  open_and_close();

  EXPECT_EQ(differences(first_schema, schema()), "") << "in the schema";
  ASSERT_EQ(columns_of(database()), columns);
  const TableRows second = dump(database(), columns);
  for (const auto& [table, rows] : first) {
    EXPECT_EQ(differences(rows, second.at(table)), "") << "in the table " << table;
  }
}

TEST_F(UpgradeFromEarlierDataFolder, TheAuditLogStillRefusesChanges) {
  open_and_close();
  Sqlite db(database());
  const std::string events = "SELECT id || ' ' || action FROM audit_events ORDER BY seq";
  const auto before = db.column(events);
  ASSERT_FALSE(before.empty());
  EXPECT_NE(db.try_exec("UPDATE audit_events SET action = 'changed'"), "");
  EXPECT_NE(db.try_exec("DELETE FROM audit_events"), "");
  EXPECT_EQ(db.column(events), before);
}

TEST_F(UpgradeFromEarlierDataFolder, TheApiStillReadsTheOldRecords) {
  struct Listing {
    const char* path;
    const char* key;
    const char* table;
  };
  const Listing listings[] = {
      {"/v1/approvals", "approvals", "approvals"},
      {"/v1/quen/calls", "calls", "calls"},
      {"/v1/audit-events", "events", "audit_events"},
      {"/v1/workflows?limit=50", "workflows", "workflows"},
      {"/v1/office/drafts", "drafts", "office_drafts"},
  };
  // What the API should show is read before its first request: reads move some records on
  // (overdue approvals expire, workflows advance) and every sign-in adds an audit event.
  std::map<std::string, std::vector<std::string>> listed_ids;
  std::vector<std::vector<std::string>> approvals;
  std::vector<std::vector<std::string>> events;
  std::vector<std::string> memberships;
  std::vector<std::string> keyed_workflow;
  {
    Sqlite fixture(database());
    for (const std::string organization : {kHarbourside, kRimuPhysio}) {
      for (const auto& listing : listings) {
        listed_ids[organization + listing.path] =
            fixture.column(std::string("SELECT id FROM ") + listing.table +
                           " WHERE organization_id = '" + organization + "'");
      }
    }
    approvals = fixture.rows(
        "SELECT id, status, json_extract(data, '$.decided_by'), json_extract(data, "
        "'$.decided_at'), json_extract(data, '$.decision_reason') FROM approvals "
        "WHERE organization_id = 'org_harbourside'");
    events = fixture.rows(
        "SELECT id, action FROM audit_events WHERE organization_id = 'org_harbourside'");
    memberships = fixture.column(
        "SELECT user_id || ' ' || organization_id || ' ' || role FROM memberships ORDER BY 1");
    keyed_workflow = fixture.column(std::string("SELECT id FROM workflows WHERE ") +
                                    "idempotency_key = '" + kFixtureIdempotencyKey + "'");
  }
  ASSERT_EQ(keyed_workflow.size(), 1u);

  TestServer server = start();

  // Mere belongs to both businesses, so she reads both.
  for (const std::string organization : {kHarbourside, kRimuPhysio}) {
    const std::string mere = server.dev_login("usr_mere", organization);
    for (const auto& listing : listings) {
      const auto reply = server.get(listing.path, mere);
      ASSERT_EQ(reply.status, 200) << listing.path << ": " << reply.body.dump();
      std::set<std::string> shown;
      for (const auto& record : reply.body[listing.key]) {
        shown.insert(text_of(record, "id"));
      }
      for (const auto& id : listed_ids.at(organization + listing.path)) {
        EXPECT_TRUE(shown.contains(id)) << organization << " " << listing.path << " lacks " << id;
      }
    }
  }

  const std::string sam = server.dev_login("usr_sam", kHarbourside);
  std::map<std::string, json> shown_approvals;
  const auto approvals_reply = server.get("/v1/approvals", sam).body;
  for (const auto& approval : approvals_reply["approvals"]) {
    shown_approvals[text_of(approval, "id")] = approval;
  }
  std::set<std::string> decisions;
  for (const auto& row : approvals) {
    const json& shown = shown_approvals[row[0]];
    if (row[1] == "pending") {
      // Time has passed since the fixture was made, so it may have expired since.
      EXPECT_TRUE(text_of(shown, "status") == "pending" || text_of(shown, "status") == "expired")
          << shown.dump();
      continue;
    }
    EXPECT_EQ(text_of(shown, "status"), row[1]) << row[0];
    EXPECT_EQ(text_of(shown, "decided_by"), row[2]) << row[0];
    EXPECT_EQ(text_of(shown, "decided_at"), row[3]) << row[0];
    EXPECT_EQ(text_of(shown, "decision_reason"), row[4]) << row[0];
    decisions.insert(row[1] + " by " + row[2]);
  }
  // The decisions taken when the fixture was made are among those checked.
  EXPECT_TRUE(decisions.contains("approved by Sam Patel"));
  EXPECT_TRUE(decisions.contains("rejected by Sam Patel"));

  std::map<std::string, std::string> shown_actions;
  const auto events_reply = server.get("/v1/audit-events", sam).body;
  for (const auto& event : events_reply["events"]) {
    shown_actions[text_of(event, "id")] = text_of(event, "action");
  }
  std::set<std::string> old_actions;
  for (const auto& row : events) {
    EXPECT_EQ(shown_actions[row[0]], row[1]) << row[0];
    old_actions.insert(row[1]);
  }
  for (const char* action :
       {"approval.approved", "approval.rejected", "admin.paused", "admin.resumed", "quen.sync",
        "workflow.started", "admin.business.saved", "admin.tour.finished"}) {
    EXPECT_TRUE(old_actions.contains(action)) << action;
  }

  const std::string mere = server.dev_login("usr_mere", kHarbourside);
  const auto business = server.get("/v1/business", mere).body;
  EXPECT_EQ(business["saved"], true);
  EXPECT_EQ(business["trade"], "Plumber");
  EXPECT_EQ(business["area"], "Porirua");
  EXPECT_EQ(business["holiday_region"], "wellington");
  EXPECT_EQ(business["gst_registered"], true);
  EXPECT_EQ(business["gst_number"], "123-456-789");
  EXPECT_EQ(business["hours"]["sat"], json::array({"09:00", "12:00"}));
  EXPECT_TRUE(business["hours"]["sun"].is_null());
  EXPECT_EQ(server.get("/v1/tour", mere).body["done"], true);
  EXPECT_EQ(server.get("/v1/tour", sam).body["done"], false);

  // The same key is the same press of the button: the old workflow answers, no new one starts.
  const std::string jordan = server.dev_login("usr_jordan", kHarbourside);
  const auto again = server.send("POST", "/v1/workflows/follow-up-drafts", "", jordan, {},
                                 {{"Idempotency-Key", kFixtureIdempotencyKey}});
  ASSERT_EQ(again.status, 200) << again.body.dump();
  EXPECT_EQ(text_of(again.body, "id"), keyed_workflow[0]);

  std::vector<std::string> accounts;
  const auto accounts_reply = server.get("/v1/dev/accounts").body;
  for (const auto& account : accounts_reply["accounts"]) {
    accounts.push_back(text_of(account, "user_id") + " " + text_of(account, "organization_id") +
                       " " + text_of(account, "role"));
  }
  std::sort(accounts.begin(), accounts.end());
  EXPECT_EQ(accounts, memberships);
}

TEST_F(UpgradeFromEarlierDataFolder, TheStandInAccountSignsInWithItsPassword) {
  TestServer server = start();
  const std::string key = server.get("/v1/auth/config").body["supabase"]["publishable_key"];
  const auto sign_in = [&](const std::string& password) {
    return server.send("POST", "/auth/v1/token?grant_type=password",
                       json{{"email", kFixtureEmail}, {"password", password}}.dump(), {}, {},
                       {{"apikey", key}});
  };

  const auto wrong = sign_in("not-the-Fixture-Pass-42");
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.body["error_code"], "invalid_credentials");

  const auto right = sign_in(kFixturePassword);
  ASSERT_EQ(right.status, 200) << right.body.dump();
  EXPECT_EQ(text_of(right.body["user"], "email"), kFixtureEmail);
  EXPECT_FALSE(text_of(right.body["user"], "email_confirmed_at").empty());
  EXPECT_FALSE(text_of(right.body, "access_token").empty());
}

}  // namespace
}  // namespace zavo::testing
