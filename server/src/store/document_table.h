#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace zavo::store {

// A table of JSON documents owned by a business: a key, the business, the document, and the
// columns that queries filter and sort by, each copied from the document's field of the same name
// whenever the document is written. Table and column names are this program's own, fixed at
// construction; only values are bound.
class DocumentTable {
 public:
  struct Shape {
    std::string_view table;
    std::string_view key = "id";
    std::string_view document = "data";
    // Filled from the document's fields of the same names (text, whole numbers or true/false).
    std::vector<std::string_view> columns;
    // The order of list().
    std::string_view order = "created_at DESC, id";
  };

  explicit DocumentTable(const Shape& shape);

  std::optional<nlohmann::json> find(Connection& db, std::string_view organization_id,
                                     std::string_view key) const;
  // The business's documents in the table's order: all of them, or the first `limit`.
  std::vector<nlohmann::json> list(Connection& db, std::string_view organization_id,
                                   std::optional<int> limit = std::nullopt) const;
  // The business's documents that `condition` (fixed SQL with placeholders, after
  // "WHERE organization_id = ? AND") selects, with `values` bound after the business.
  template <typename... Values>
  std::vector<nlohmann::json> select(Connection& db, std::string_view organization_id,
                                     std::string_view condition, const Values&... values) const {
    auto statement = db.prepare(select_sql(condition));
    statement.bind_all(organization_id, values...);
    return read_all(statement);
  }

  void insert(Connection& db, std::string_view organization_id, std::string_view key,
              const nlohmann::json& document) const;
  // Replaces an existing document; nothing happens when there is none.
  void save(Connection& db, std::string_view organization_id, std::string_view key,
            const nlohmann::json& document) const;
  // Inserts or replaces: the key must be unique within the business.
  void put(Connection& db, std::string_view organization_id, std::string_view key,
           const nlohmann::json& document) const;

  // The SQL texts of the reads above, for checking how SQLite plans them.
  const std::string& find_sql() const { return find_sql_; }
  const std::string& list_sql() const { return list_sql_; }
  std::string select_sql(std::string_view condition) const;

 private:
  static std::vector<nlohmann::json> read_all(Statement& statement);
  void bind_columns(Statement& statement, int first, const nlohmann::json& document) const;

  Shape shape_;
  std::string find_sql_;
  std::string list_sql_;
  std::string insert_sql_;
  std::string save_sql_;
  std::string put_sql_;
};

}  // namespace zavo::store
