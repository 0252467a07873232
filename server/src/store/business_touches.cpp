/*
 * Collects which businesses and tables one write transaction changed, working from the rows SQLite
 * reports while it runs. Transaction calls begin() after its BEGIN and before_commit() ahead of
 * its COMMIT; in between, the hook feeds each reported row to note(), which adds to `touched_`.
 * Whatever can't be tied to a business sets `everything`, so doubt costs extra staleness and not a
 * missed change. The column map outlives a transaction and is reread when the schema version
 * differs.
 */
#include "store/business_touches.h"

#include <stdexcept>
#include <string_view>

#include "store/database.h"

namespace zavo::store {
namespace {

struct Finalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Query = std::unique_ptr<sqlite3_stmt, Finalizer>;

Query query(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db));
  }
  return Query(raw);
}

}  // namespace

BusinessTouches::BusinessTouches(sqlite3* db) : db_(db) {
  sqlite3_preupdate_hook(db_, &BusinessTouches::on_change, this);
}

BusinessTouches::~BusinessTouches() {
  // The hook holds a raw pointer to this object, so it must go first. Connection declares
  // `touches_` after `db_`, so the connection is still open here.
  sqlite3_preupdate_hook(db_, nullptr, nullptr);
}

void BusinessTouches::begin() {
  touched_ = {};
  // SQLite's count runs over the connection's whole life, so only the difference from this mark
  // belongs to the transaction.
  changes_at_begin_ = sqlite3_total_changes64(db_);
  rows_seen_ = 0;
  const int version = schema_version();
  if (version != schema_version_) {
    read_organization_columns();
    // Set only after the columns were read: if that throws, the old version stays and the next
    // begin() reads them again.
    schema_version_ = version;
  }
}

const TouchedBusinesses& BusinessTouches::before_commit() {
  // A table made, changed or dropped in this transaction may change what any business shows.
  if (schema_version() != schema_version_) {
    touched_.everything = true;
  }
  // Each row a statement changed passed the hook, unless its table is one the hook skips.
  if (sqlite3_total_changes64(db_) - changes_at_begin_ > rows_seen_) {
    // If the count went from 40 to 43 but the hook ran twice, 3 > 2 and one row went unseen.
    touched_.everything = true;
  }
  return touched_;
}

void BusinessTouches::on_change(void* self, sqlite3*, int op, const char* database,
                                const char* table, sqlite3_int64, sqlite3_int64) {
  static_cast<BusinessTouches*>(self)->note(op, database, table);
}

void BusinessTouches::note(int op, const char* database, const char* table) {
  // Counted before any early return, or before_commit() would take skipped rows for unseen ones.
  ++rows_seen_;
  if (touched_.everything) {
    return;
  }
  const auto column = organization_column_.find(table);
  if (std::string_view(database) != "main" || column == organization_column_.end()) {
    touched_.everything = true;
    return;
  }
  sqlite3_value* value = nullptr;
  // An update takes both branches, so a row moved from one business to another notes both. An
  // insert has no old row to read and a delete no new one.
  if (op != SQLITE_INSERT) {
    if (sqlite3_preupdate_old(db_, column->second, &value) != SQLITE_OK) {
      touched_.everything = true;
      return;
    }
    note_value(value, table);
  }
  if (op != SQLITE_DELETE) {
    if (sqlite3_preupdate_new(db_, column->second, &value) != SQLITE_OK) {
      touched_.everything = true;
      return;
    }
    note_value(value, table);
  }
}

void BusinessTouches::note_value(sqlite3_value* value, const char* table) {
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    touched_.everything = true;
    return;
  }
  // The text belongs to SQLite, so it is copied into the key, with its length taken from the byte
  // count.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  touched_
      .tables_by_business[std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)))]
      .emplace(table);
}

int BusinessTouches::schema_version() const {
  const auto statement = query(db_, "PRAGMA schema_version");
  if (sqlite3_step(statement.get()) != SQLITE_ROW) {
    throw StoreError(std::string("schema version: ") + sqlite3_errmsg(db_));
  }
  return sqlite3_column_int(statement.get(), 0);
}

void BusinessTouches::read_organization_columns() {
  // A table with hidden or generated columns is left out: the hook may number its columns
  // otherwise, so its rows touch everything.
  organization_column_.clear();
  const auto statement =
      query(db_,
            "SELECT m.name, c.cid FROM sqlite_schema AS m, pragma_table_info(m.name) AS c "
            "WHERE m.type = 'table' AND c.name = 'organization_id' AND NOT EXISTS "
            "(SELECT 1 FROM pragma_table_xinfo(m.name) WHERE hidden <> 0)");
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
    organization_column_.emplace(
        reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)),
        sqlite3_column_int(statement.get(), 1));
  }
  // Any other result means the list was cut short.
  if (result != SQLITE_DONE) {
    throw StoreError(std::string("organization columns: ") + sqlite3_errmsg(db_));
  }
}

}  // namespace zavo::store
