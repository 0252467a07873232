#include "auth_service/throttle.h"

#include <optional>

namespace zavo::auth_service {
namespace {

// Each new event clears this many passed rows at most: more than it adds, so they never pile up,
// and few enough that counting stays cheap.
constexpr int kPrunedPerEvent = 8;

// The count in the key's window, or nothing when there is no window running.
std::optional<int> current_count(store::Connection& db, std::string_view key,
                                 store::TimePoint now) {
  auto row = db.prepare("SELECT count FROM auth_throttle WHERE key = ? AND window_ends_at > ?");
  row.bind_all(key, store::iso_utc(now));
  if (!row.step()) {
    return std::nullopt;
  }
  return static_cast<int>(row.integer(0));
}

void prune_passed_windows(store::Connection& db, store::TimePoint now) {
  db.prepare(
        "DELETE FROM auth_throttle WHERE key IN (SELECT key FROM auth_throttle "
        "WHERE window_ends_at <= ? ORDER BY window_ends_at LIMIT ?)")
      .bind_all(store::iso_utc(now), kPrunedPerEvent)
      .run();
}

}  // namespace

bool limit_reached(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now) {
  const auto count = current_count(db, key, now);
  return count && *count >= limit.most;
}

void count_event(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now) {
  prune_passed_windows(db, now);
  if (current_count(db, key, now)) {
    db.prepare("UPDATE auth_throttle SET count = count + 1 WHERE key = ?").bind_all(key).run();
    return;
  }
  db.prepare(
        "INSERT INTO auth_throttle (key, count, window_started_at, window_ends_at) "
        "VALUES (?, 1, ?, ?) ON CONFLICT (key) DO UPDATE SET count = 1, "
        "window_started_at = excluded.window_started_at, window_ends_at = excluded.window_ends_at")
      .bind_all(key, store::iso_utc(now), store::iso_utc(now + limit.window))
      .run();
}

void uncount_event(store::Connection& db, std::string_view key, store::TimePoint now) {
  db.prepare(
        "UPDATE auth_throttle SET count = count - 1 WHERE key = ? AND count > 0 AND "
        "window_ends_at > ?")
      .bind_all(key, store::iso_utc(now))
      .run();
}

void forget_events(store::Connection& db, std::string_view key) {
  db.prepare("DELETE FROM auth_throttle WHERE key = ?").bind_all(key).run();
}

}  // namespace zavo::auth_service
