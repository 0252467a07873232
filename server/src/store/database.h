#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/business_generations.h"
#include "store/business_touches.h"

namespace zavo::store {

// A failure of the storage engine itself (disk full, corrupt file): there is nothing a request
// handler can decide about it, so it travels as an exception to the HTTP layer's 500 reply.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Work in a read-only transaction tried to write: SQLite itself refused it.
class WriteRefused : public StoreError {
 public:
  WriteRefused() : StoreError("a read-only transaction tried to write") {}
};

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Bytes bound as a BLOB rather than as text (a picture).
struct Blob {
  std::string_view bytes;
};

// A cached prepared statement in use. Its bindings and cursor are reset when it goes out of scope,
// so the next user of the same SQL text starts clean.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* statement, bool read_only)
      : db_(db), statement_(statement), read_only_(read_only) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const std::string& text) {
    return bind(index, std::string_view(text));
  }
  Statement& bind(int index, std::int64_t number);
  Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
  Statement& bind(int index, bool flag) { return bind(index, static_cast<std::int64_t>(flag)); }
  Statement& bind(int index, std::nullopt_t);
  Statement& bind(int index, const std::optional<std::string>& text);
  Statement& bind(int index, Blob blob);

  template <typename... Values>
  Statement& bind_all(const Values&... values) {
    int index = 0;
    (bind(++index, values), ...);
    return *this;
  }

  // Advances to the next row; false when there are no more.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  std::string text(int column) const;
  std::string_view text_view(int column) const;
  std::optional<std::string> optional_text(int column) const;
  std::string blob(int column) const;
  std::int64_t integer(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_;
  bool read_only_;
};

// One SQLite connection with its own cache of prepared statements. One thread uses it at a time.
class Connection {
 public:
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() = default;

  // Only for fixed SQL text written in this program (schema, pragmas); never for outside input.
  void execute_script(std::string_view sql);
  Statement prepare(std::string_view sql);
  std::int64_t changes() const { return sqlite3_changes(db_.get()); }
  bool read_only() const { return read_only_; }

 private:
  friend class Store;
  friend class Transaction;
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  Connection(sqlite3* db, bool read_only, BusinessGenerations& generations)
      : db_(db), read_only_(read_only), generations_(generations) {}

  std::unique_ptr<sqlite3, Closer> db_;
  bool read_only_;
  BusinessGenerations& generations_;
  // On the writer only: whose rows its transaction changes.
  std::unique_ptr<BusinessTouches> touches_;
  std::unordered_map<std::string, StatementHandle, TextHash, std::equal_to<>> cache_;
};

class Store;

// The writer connection, held by one user at a time.
class WriterLease {
 public:
  Connection& operator*() const { return connection_; }
  Connection* operator->() const { return &connection_; }

 private:
  friend class Store;
  WriterLease(std::mutex& mutex, Connection& connection) : lock_(mutex), connection_(connection) {}
  std::unique_lock<std::mutex> lock_;
  Connection& connection_;
};

// A read-only connection borrowed from the pool; it goes back when the lease ends.
class ReaderLease {
 public:
  ReaderLease(ReaderLease&&) = default;
  ReaderLease& operator=(ReaderLease&&) = delete;
  ~ReaderLease();
  Connection& operator*() const { return *connection_; }
  Connection* operator->() const { return connection_.get(); }

 private:
  friend class Store;
  ReaderLease(Store& store, std::unique_ptr<Connection> connection)
      : store_(store), connection_(std::move(connection)) {}
  Store& store_;
  std::unique_ptr<Connection> connection_;
};

// The database file in WAL mode: one writer connection, which one request at a time may hold, and
// a pool of read-only connections whose transactions run side by side with each other and with
// the writer.
class Store {
 public:
  static std::unique_ptr<Store> open(const std::filesystem::path& file);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() = default;

  WriterLease writer() { return WriterLease(writer_mutex_, *writer_); }
  ReaderLease reader();

  // How many write transactions have committed. Read it before a read transaction begins: data
  // derived in that transaction is then at least as new as the count says.
  std::uint64_t generation() const { return generations_.total(); }
  // The generation of one business's data, which only writes that touch the business move on
  // (see BusinessGenerations::of); `as_of` is generation() as read before the transaction began.
  std::uint64_t generation_of(std::string_view organization_id, std::uint64_t as_of) const {
    return generations_.of(organization_id, as_of);
  }
  // The same for the business's rows of one table.
  std::uint64_t generation_of(std::string_view organization_id, std::string_view table,
                              std::uint64_t as_of) const {
    return generations_.of(organization_id, table, as_of);
  }

 private:
  friend class ReaderLease;
  explicit Store(std::filesystem::path file) : file_(std::move(file)) {}
  std::unique_ptr<Connection> connect(bool read_only);

  std::filesystem::path file_;
  BusinessGenerations generations_;
  std::mutex writer_mutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex readers_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_readers_;
};

// BEGIN IMMEDIATE on a writer, BEGIN on a reader; rolls back unless commit() ran.
class Transaction {
 public:
  explicit Transaction(Connection& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Connection& db_;
  bool open_ = true;
};

}  // namespace zavo::store
