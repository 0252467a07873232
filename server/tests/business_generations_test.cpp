/*
 * Checks how the store's generation count moves when rows are written, for the whole store, for
 * one business and for one table of a business. Each test opens a new database in a temporary
 * folder, fills it from the shared schema, and writes through a writer and a transaction. It then
 * compares the store's count with the count kept for a business. Order matters throughout: a count
 * is read before or after a given commit, and the expectations rest on which it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "store/database.h"
#include "support/temp_folder.h"

namespace zavo::testing {
namespace {

constexpr std::array<const char*, 3> kBusinesses = {"org_a", "org_b", "org_c"};

// Two businesses' notes, a reply of org_b's to org_a's note that goes with it, people who belong
// to no one business, and a trigger that copies a note into org_c's mirror.
constexpr const char* kSchema = R"(
CREATE TABLE notes (id INTEGER PRIMARY KEY, organization_id TEXT, body TEXT);
CREATE TABLE replies (id INTEGER PRIMARY KEY, organization_id TEXT NOT NULL,
                      note_id INTEGER NOT NULL REFERENCES notes(id) ON DELETE CASCADE);
CREATE TABLE mirrors (organization_id TEXT NOT NULL, body TEXT);
CREATE TABLE people (id TEXT PRIMARY KEY, name TEXT);
CREATE TRIGGER mirror AFTER INSERT ON notes WHEN NEW.body = 'mirror'
BEGIN INSERT INTO mirrors VALUES ('org_c', NEW.body); END;
INSERT INTO notes VALUES (1, 'org_a', 'first'), (2, 'org_b', 'second');
INSERT INTO replies VALUES (1, 'org_b', 1);
INSERT INTO people VALUES ('usr_1', 'Mere');
)";

// Holds one write and the businesses whose count it must move. A business left out of the set must
// keep its old count, so an update that moves too many fails as surely as one that moves too few.
// With commit false the transaction goes out of scope uncommitted.
struct Case {
  const char* name;
  const char* sql;
  std::set<std::string> moved;
  bool commit = true;
};

// Expected when a change can't be pinned to one business: the row has no usable business id or the
// table itself changed. Moving everybody on costs some extra work, while missing one would leave
// stale data in use.
const std::set<std::string> kAll(kBusinesses.begin(), kBusinesses.end());

TEST(BusinessGenerations, AWriteMovesOnTheBusinessesWhoseRowsItChanged) {
  // Deleting note 1 of org_a also deletes org_b's reply to it, so both move. That case needs
  // foreign keys enforced on the writer's connection, which SQLite by default leaves off.
  const Case cases[] = {
      {"a new row", "INSERT INTO notes (organization_id, body) VALUES ('org_a', 'new')", {"org_a"}},
      {"a changed row", "UPDATE notes SET body = 'changed' WHERE id = 2", {"org_b"}},
      {"a row moved to another business",
       "UPDATE notes SET organization_id = 'org_b' WHERE id = 1",
       {"org_a", "org_b"}},
      {"a trigger's row",
       "INSERT INTO notes (organization_id, body) VALUES ('org_a', 'mirror')",
       {"org_a", "org_c"}},
      {"a row a foreign key deletes with it", "DELETE FROM notes WHERE id = 1", {"org_a", "org_b"}},
      {"a row REPLACE removes",
       "INSERT OR REPLACE INTO notes VALUES (1, 'org_b', 'taken')",
       {"org_a", "org_b"}},
      {"every row of a table at once", "DELETE FROM replies", {"org_b"}},
      {"a table of no one business", "UPDATE people SET name = 'Sam'", kAll},
      {"a row without a business", "INSERT INTO notes (organization_id, body) VALUES (NULL, 'x')",
       kAll},
      {"a business id kept as bytes",
       "INSERT INTO notes (organization_id, body) VALUES (CAST('org_a' AS BLOB), 'x')", kAll},
      {"a changed table", "ALTER TABLE notes ADD COLUMN extra TEXT", kAll},
      {"a table made and filled at once",
       "CREATE TABLE extra (organization_id TEXT); INSERT INTO extra VALUES ('org_a')", kAll},
      {"a write that matched nothing", "UPDATE notes SET body = 'x' WHERE id = 99", {}},
      {"a write rolled back",
       "INSERT INTO notes (organization_id, body) VALUES ('org_a', 'x')",
       {},
       false},
  };
  for (const auto& test : cases) {
    // Each case gets its own folder and database, so the cases can run in any order.
    SCOPED_TRACE(test.name);
    const TempFolder folder;
    auto store = store::Store::open(folder.path() / "test.db");
    {
      // The inner block ends the transaction and then gives up the writer before any count is
      // read, since locals are destroyed in reverse order.
      auto writer = store->writer();
      store::Transaction transaction(*writer);
      writer->execute_script(kSchema);
      transaction.commit();
    }
    // Read after the schema's commit. Creating the tables moves every business on, so all three
    // start from this same count, even org_c, which has no rows yet.
    const auto before = store->generation();
    {
      auto writer = store->writer();
      store::Transaction transaction(*writer);
      writer->execute_script(test.sql);
      if (test.commit) {
        transaction.commit();
      }
    }
    const auto after = store->generation();
    // A commit adds exactly one, whether its script holds two statements or its update matched no
    // row. A rollback adds nothing.
    EXPECT_EQ(after, before + (test.commit ? 1 : 0));
    for (const char* business : kBusinesses) {
      const bool moved = test.moved.contains(business);
      // A moved business must stand at the new count itself, not merely at something higher than
      // before.
      EXPECT_EQ(store->generation_of(business, after), moved ? after : before) << business;
    }
  }
}

// What is derived from one table of a business goes stale only with that table's rows of it.
TEST(BusinessGenerations, ATableOfABusinessMovesOnOnlyWithItsOwnRows) {
  const TempFolder folder;
  auto store = store::Store::open(folder.path() / "test.db");
  // Returns the count straight after its own commit, so each result names the generation which
  // that write made.
  const auto write = [&](const char* sql) {
    auto writer = store->writer();
    store::Transaction transaction(*writer);
    writer->execute_script(sql);
    transaction.commit();
    return store->generation();
  };
  const auto made = write(kSchema);
  const auto noted = write("UPDATE notes SET body = 'b' WHERE id = 2");
  const auto replied = write("UPDATE replies SET note_id = 2 WHERE id = 1");
  // The reply was written after the note, yet org_b's notes still stand at the earlier count. The
  // business as a whole stands at the later of the two.
  EXPECT_EQ(store->generation_of("org_b", "notes", replied), noted);
  EXPECT_EQ(store->generation_of("org_b", "replies", replied), replied);
  EXPECT_EQ(store->generation_of("org_b", replied), replied);
  EXPECT_EQ(store->generation_of("org_a", "notes", replied), made);

  const auto renamed = write("UPDATE people SET name = 'Sam'");
  EXPECT_EQ(store->generation_of("org_b", "notes", renamed), renamed)
      << "a row of no one business moves every table on";
}

// A reader counts the generation before its transaction, then asks for a business's after a
// write it may not have seen: the answer must never be one the business has later.
TEST(BusinessGenerations, AWriteAfterTheCountIsNeverTakenForSeen) {
  const TempFolder folder;
  auto store = store::Store::open(folder.path() / "test.db");
  const auto write = [&](const char* sql) {
    auto writer = store->writer();
    store::Transaction transaction(*writer);
    writer->execute_script(sql);
    transaction.commit();
  };
  write(kSchema);
  write("UPDATE notes SET body = 'b' WHERE id = 2");
  const auto counted = store->generation();
  // The answer a reader would store beside what it derived from org_b's rows.
  const auto b_seen = store->generation_of("org_b", counted);
  write("UPDATE notes SET body = 'a' WHERE id = 1");

  EXPECT_EQ(store->generation_of("org_b", counted), b_seen) << "org_b's data did not move on";
  // Asked with the older count after org_a has moved past it. The answer must differ from org_a's
  // present count, or data read before the write would pass for current.
  const auto a_then = store->generation_of("org_a", counted);
  const auto a_now = store->generation_of("org_a", store->generation());
  EXPECT_NE(a_then, a_now);
  write("UPDATE notes SET body = 'b again' WHERE id = 2");
  EXPECT_NE(store->generation_of("org_a", store->generation()), a_then)
      << "a later write elsewhere does not bring org_a's old count back";
}

}  // namespace
}  // namespace zavo::testing
