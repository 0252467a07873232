#include "store/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace zavo::store {
namespace {

constexpr mode_t kOwnerOnly = 0600;

// The database holds people's accounts, tokens' sessions and the activity log, so it is readable
// by its owner only whatever the umask. SQLite gives the -wal and -shm files it makes the
// database file's own permissions; files an older server left are tightened too. A file that
// cannot be made here is left for SQLite to report.
void keep_to_owner(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly);
  if (fd < 0) {
    return;
  }
  ::fchmod(fd, kOwnerOnly);
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm"}) {
    ::chmod((file.string() + suffix).c_str(), kOwnerOnly);
  }
}

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

// The cached statement outlives this object, so it is only reset, not finalized. Without the reset
// an unfinished SELECT would keep its read open.
Statement::~Statement() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

// Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite copy
// the bytes at once, so a temporary may be bound and be gone before step().
Statement& Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind text");
  }
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) {
    fail(db_, "bind integer");
  }
  return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) {
    fail(db_, "bind null");
  }
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bind(index, std::nullopt);
}

Statement& Statement::bind(int index, Blob blob) {
  if (sqlite3_bind_blob64(statement_, index, blob.bytes.data(), blob.bytes.size(),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind blob");
  }
  return *this;
}

bool Statement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  // Only a connection opened as a reader reports a refused write this way; the same code on the
  // writer stays a plain StoreError.
  if (result == SQLITE_READONLY && read_only_) {
    throw WriteRefused();
  }
  fail(db_, "step");
}

void Statement::run() {
  while (step()) {
  }
}

std::string Statement::text(int column) const {
  // The text is fetched before its length, because fetching may convert the value and change its
  // byte count. NULL comes back as an empty string; optional_text() tells the two apart.
  const auto* bytes = sqlite3_column_text(statement_, column);
  if (bytes == nullptr) {
    return {};
  }
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::optional<std::string> Statement::optional_text(int column) const {
  // The type is asked for first, since SQLite leaves it undefined once a value has been converted.
  if (is_null(column)) {
    return std::nullopt;
  }
  return text(column);
}

std::string Statement::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  // SQLite also gives a null pointer for a zero-length blob, so that and NULL both read as empty.
  if (bytes == nullptr) {
    return {};
  }
  return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// The view points into SQLite's own memory: it ends with the next step() or with this Statement,
// so use or copy it before then.
std::string_view Statement::text_view(int column) const {
  const auto* bytes = sqlite3_column_text(statement_, column);
  if (bytes == nullptr) {
    return {};
  }
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

void Connection::execute_script(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  const int result = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &error);
  if (result != SQLITE_OK) {
    // Copied before the free, because SQLite owns the memory behind the message.
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    if (result == SQLITE_READONLY && read_only_) {
      throw WriteRefused();
    }
    throw StoreError("script: " + message);
  }
}

// Each SQL text is compiled once per connection and then reused. Two live Statements with the same
// text on one connection would share a cursor and bindings, so let the first end before preparing
// it again.
Statement Connection::prepare(std::string_view sql) {
  auto found = cache_.find(sql);
  if (found == cache_.end()) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      fail(db_.get(), "prepare");
    }
    found = cache_.emplace(std::string(sql), StatementHandle(raw)).first;
  }
  return Statement(db_.get(), found->second.get(), read_only_);
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& file) {
  keep_to_owner(file);
  std::unique_ptr<Store> store(new Store(file));
  store->writer_ = store->connect(false);
  return store;
}

std::unique_ptr<Connection> Store::connect(bool read_only) {
  sqlite3* raw = nullptr;
  // Each connection is used by one thread at a time, so SQLite's own locking is not needed.
  const int result = sqlite3_open_v2(
      file_.c_str(), &raw,
      SQLITE_OPEN_READWRITE | (read_only ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<Connection> connection(new Connection(raw, read_only, generations_));
  if (result != SQLITE_OK) {
    fail(raw, "open " + file_.string());
  }
  sqlite3_busy_timeout(raw, 5000);
  // WAL with NORMAL sync keeps every committed transaction across a killed process, and lets
  // readers work while the writer writes.
  connection->execute_script(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  if (read_only) {
    // SQLite itself refuses any write on a reader, so a read that tries to write is caught.
    connection->execute_script("PRAGMA query_only=ON;");
  } else {
    connection->touches_ = std::make_unique<BusinessTouches>(raw);
  }
  return connection;
}

ReaderLease Store::reader() {
  {
    // The lock covers only the pool and is released before a new connection is opened, so a slow
    // open holds up nobody. The pool grows to the largest number of leases held at once.
    const std::lock_guard lock(readers_mutex_);
    if (!idle_readers_.empty()) {
      auto connection = std::move(idle_readers_.back());
      idle_readers_.pop_back();
      return ReaderLease(*this, std::move(connection));
    }
  }
  return ReaderLease(*this, connect(true));
}

ReaderLease::~ReaderLease() {
  // A lease that was moved from holds no connection and has nothing to give back.
  if (connection_) {
    const std::lock_guard lock(store_.readers_mutex_);
    store_.idle_readers_.push_back(std::move(connection_));
  }
}

Transaction::Transaction(Connection& db) : db_(db) {
  db_.execute_script(db_.read_only() ? "BEGIN" : "BEGIN IMMEDIATE");
  if (db_.touches_) {
    try {
      db_.touches_->begin();
    } catch (const StoreError&) {
      // No Transaction is made to roll back, so the one begun here must not stay open.
      db_.execute_script("ROLLBACK");
      throw;
    }
  }
}

Transaction::~Transaction() {
  if (open_) {
    try {
      db_.execute_script("ROLLBACK");
    } catch (const StoreError&) {
      // A failed rollback leaves SQLite to roll back on its own when the connection is next used.
    }
  }
}

void Transaction::commit() {
  if (!db_.touches_) {
    db_.execute_script("COMMIT");
    open_ = false;
    return;
  }
  const TouchedBusinesses& touched = db_.touches_->before_commit();
  db_.execute_script("COMMIT");
  open_ = false;
  db_.generations_.committed(touched);
}

}  // namespace zavo::store
