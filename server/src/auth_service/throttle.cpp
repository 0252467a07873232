#include "auth_service/throttle.h"

#include <optional>

namespace zavo::auth_service {
namespace {

// The count in the key's window, or nothing when there is no window running.
std::optional<int> current_count(store::Connection& db, std::string_view key, Limit limit,
                                 store::TimePoint now) {
  auto row = db.prepare("SELECT count, window_started_at FROM auth_throttle WHERE key = ?");
  row.bind_all(key);
  if (!row.step()) {
    return std::nullopt;
  }
  const auto started = store::parse_iso_utc(row.text(1));
  if (!started || *started + limit.window <= now) {
    return std::nullopt;
  }
  return static_cast<int>(row.integer(0));
}

}  // namespace

bool limit_reached(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now) {
  const auto count = current_count(db, key, limit, now);
  return count && *count >= limit.most;
}

void count_event(store::Connection& db, std::string_view key, Limit limit, store::TimePoint now) {
  if (current_count(db, key, limit, now)) {
    db.prepare("UPDATE auth_throttle SET count = count + 1 WHERE key = ?").bind_all(key).run();
    return;
  }
  db.prepare(
        "INSERT INTO auth_throttle (key, count, window_started_at) VALUES (?, 1, ?) "
        "ON CONFLICT (key) DO UPDATE SET count = 1, window_started_at = excluded.window_started_at")
      .bind_all(key, store::iso_utc(now))
      .run();
}

void forget_events(store::Connection& db, std::string_view key) {
  db.prepare("DELETE FROM auth_throttle WHERE key = ?").bind_all(key).run();
}

}  // namespace zavo::auth_service
