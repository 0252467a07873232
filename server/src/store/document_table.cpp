/*
 * Stores JSON documents per business by building the SQL texts once from a table's shape and
 * binding values at each call. Writes put the whole document in one column and copy chosen fields
 * into columns of their own, so that SQL can filter and sort without opening the JSON. Reads
 * return only the document, and the methods here limit them to one business. The order of
 * placeholders in the constructor and the index passed to bind_columns() must change together.
 */
#include "store/document_table.h"

namespace zavo::store {
namespace {

// Puts the comma before each name, so the result can follow a fixed first column and an empty list
// adds nothing. The names status and created_at with " = ?" give ", status = ?, created_at = ?".
std::string joined(const std::vector<std::string_view>& names, std::string_view each) {
  std::string text;
  for (const auto name : names) {
    text.append(", ").append(name).append(each);
  }
  return text;
}

}  // namespace

// The copied shape still holds views, so the text behind its names must outlive the table.
DocumentTable::DocumentTable(const Shape& shape) : shape_(shape) {
  const std::string table(shape.table);
  const std::string key(shape.key);
  const std::string document(shape.document);
  const std::string where = " WHERE organization_id = ? AND " + key + " = ?";
  find_sql_ = "SELECT " + document + " FROM " + table + where;
  list_sql_ = "SELECT " + document + " FROM " + table + " WHERE organization_id = ? ORDER BY " +
              std::string(shape.order) + " LIMIT ?";
  std::string columns = key + ", organization_id, " + document;
  std::string placeholders = "?, ?, ?";
  for (const auto column : shape.columns) {
    columns.append(", ").append(column);
    placeholders += ", ?";
  }
  insert_sql_ = "INSERT INTO " + table + " (" + columns + ") VALUES (" + placeholders + ")";
  save_sql_ =
      "UPDATE " + table + " SET " + document + " = ?" + joined(shape.columns, " = ?") + where;
  // SQLite accepts this conflict target only when a primary key or unique index covers exactly
  // these two columns. A table without one can still be constructed and used, but put() fails when
  // it prepares the statement.
  put_sql_ = insert_sql_ + " ON CONFLICT (organization_id, " + key + ") DO UPDATE SET " + document +
             " = excluded." + document;
  for (const auto column : shape.columns) {
    put_sql_.append(", ").append(column).append(" = excluded.").append(column);
  }
}

// A condition with OR at its top level needs its own parentheses: AND binds tighter, so the
// business would otherwise limit only the first part.
std::string DocumentTable::select_sql(std::string_view condition) const {
  return "SELECT " + std::string(shape_.document) + " FROM " + std::string(shape_.table) +
         " WHERE organization_id = ? AND " + std::string(condition);
}

std::vector<nlohmann::json> DocumentTable::read_all(Statement& statement) {
  std::vector<nlohmann::json> documents;
  while (statement.step()) {
    // Parsed before the next step(), which ends the view.
    documents.push_back(nlohmann::json::parse(statement.text_view(0)));
  }
  return documents;
}

// Binds one value for each column of the shape, in its order, starting at parameter `first`.
void DocumentTable::bind_columns(Statement& statement, int first,
                                 const nlohmann::json& document) const {
  int index = first;
  for (const auto column : shape_.columns) {
    const auto found = document.find(column);
    // A missing field and a JSON null both become NULL, which SQLite then refuses if the column is
    // NOT NULL.
    if (found == document.end() || found->is_null()) {
      statement.bind(index++, std::nullopt);
    } else if (found->is_string()) {
      statement.bind(index++, found->get_ref<const std::string&>());
    } else if (found->is_boolean()) {
      statement.bind(index++, found->get<bool>());
    } else if (found->is_number_integer()) {
      statement.bind(index++, found->get<std::int64_t>());
    } else {
      // Fractions, arrays and objects end here, before the statement has run, so nothing is
      // written.
      throw StoreError("the column " + std::string(column) + " of " + std::string(shape_.table) +
                       " takes text, a whole number or true/false");
    }
  }
}

std::optional<nlohmann::json> DocumentTable::find(Connection& db, std::string_view organization_id,
                                                  std::string_view key) const {
  auto statement = db.prepare(find_sql_);
  statement.bind_all(organization_id, key);
  if (!statement.step()) {
    return std::nullopt;
  }
  return nlohmann::json::parse(statement.text_view(0));
}

std::vector<nlohmann::json> DocumentTable::list(Connection& db, std::string_view organization_id,
                                                std::optional<int> limit) const {
  auto statement = db.prepare(list_sql_);
  // SQLite reads a negative limit as none.
  statement.bind_all(organization_id, limit.value_or(-1));
  return read_all(statement);
}

void DocumentTable::insert(Connection& db, std::string_view organization_id, std::string_view key,
                           const nlohmann::json& document) const {
  auto statement = db.prepare(insert_sql_);
  // The key comes before the business here, the reverse of find(), to match the INSERT's column
  // list. Parameters 1 to 3 are taken, so the columns start at 4.
  statement.bind_all(key, organization_id, document.dump());
  bind_columns(statement, 4, document);
  statement.run();
}

void DocumentTable::save(Connection& db, std::string_view organization_id, std::string_view key,
                         const nlohmann::json& document) const {
  auto statement = db.prepare(save_sql_);
  statement.bind(1, document.dump());
  bind_columns(statement, 2, document);
  // The WHERE values follow the SET values: with two columns the document is 1, the columns 2 and
  // 3, the business 4 and the key 5.
  const int after = 2 + static_cast<int>(shape_.columns.size());
  statement.bind(after, organization_id).bind(after + 1, key);
  statement.run();
}

void DocumentTable::put(Connection& db, std::string_view organization_id, std::string_view key,
                        const nlohmann::json& document) const {
  auto statement = db.prepare(put_sql_);
  statement.bind_all(key, organization_id, document.dump());
  bind_columns(statement, 4, document);
  statement.run();
}

}  // namespace zavo::store
