#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "store/business_generations.h"

namespace zavo::store {

// Watches every row the writer connection changes, through SQLite's pre-update hook (which also
// sees rows changed by triggers, foreign-key actions and REPLACE), and notes the business each
// belongs to: its `organization_id` before and after the change. A row of a table without that
// column, or without a business in it, touches everything, as does a change to the schema or a
// changed row the hook did not see.
class BusinessTouches {
 public:
  explicit BusinessTouches(sqlite3* db);
  BusinessTouches(const BusinessTouches&) = delete;
  BusinessTouches& operator=(const BusinessTouches&) = delete;
  ~BusinessTouches();

  // A write transaction has just begun.
  void begin();
  // What the transaction touched, read before its COMMIT.
  const TouchedBusinesses& before_commit();

 private:
  static void on_change(void* self, sqlite3* db, int op, const char* database, const char* table,
                        sqlite3_int64 old_rowid, sqlite3_int64 new_rowid);
  void note(int op, const char* database, const char* table);
  void note_value(sqlite3_value* value, const char* table);
  int schema_version() const;
  void read_organization_columns();

  sqlite3* db_;
  int schema_version_ = -1;
  // The column of `organization_id` in each table that has one.
  std::unordered_map<std::string, int> organization_column_;
  TouchedBusinesses touched_;
  sqlite3_int64 changes_at_begin_ = 0;
  sqlite3_int64 rows_seen_ = 0;
};

}  // namespace zavo::store
