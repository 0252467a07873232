#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zavo::testing {

// The server's database file opened beside the running server, for a test to set up what no API
// call makes (a record changed behind the server's back, a policy) and to try what the schema
// must refuse. Values are bound, never pasted into the SQL.
class DataFile {
 public:
  explicit DataFile(const std::filesystem::path& data_folder) {
    const auto file = data_folder / "zavo.db";
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      const std::string message = sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile() { sqlite3_close(db_); }

  // SQLite's error message, or an empty text when the statement ran.
  std::string run(const std::string& sql, const std::vector<std::string>& values = {}) {
    sqlite3_stmt* statement = prepare(sql, values);
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    const int result = sqlite3_finalize(statement);
    return result == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db_));
  }

  // The first column of each row, as text.
  std::vector<std::string> column(const std::string& sql,
                                  const std::vector<std::string>& values = {}) {
    sqlite3_stmt* statement = prepare(sql, values);
    std::vector<std::string> found;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      found.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return found;
  }

 private:
  sqlite3_stmt* prepare(const std::string& sql, const std::vector<std::string>& values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      sqlite3_bind_text(statement, static_cast<int>(i + 1), values[i].c_str(), -1,
                        SQLITE_TRANSIENT);
    }
    return statement;
  }

  sqlite3* db_ = nullptr;
};

}  // namespace zavo::testing
