#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::safety {

// Daily limits per business; the day is the UTC day, so limits reset at midnight UTC.
struct UsageKind {
  std::string_view key;
  int limit;
};
inline constexpr UsageKind kOfficeDrafts{"tesh_drafts", 30};
inline constexpr UsageKind kCallImports{"quen_imports", 20};

int used_today(store::Connection& db, std::string_view organization_id, UsageKind kind,
               store::TimePoint now);
void add_usage(store::Connection& db, std::string_view organization_id, UsageKind kind,
               store::TimePoint now, int amount);
// {"tesh_drafts": {"used", "limit"}, "quen_imports": {...}}
nlohmann::json usage_today(store::Connection& db, std::string_view organization_id,
                           store::TimePoint now);

}  // namespace zavo::areas::safety
