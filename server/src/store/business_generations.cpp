/*
 * Keeps commit numbers per business and per table, and answers a read with the newest number that
 * applies, capped at the caller's `as_of`. committed() writes the records under the mutex and
 * newest() reads them under it, while the total is atomic so it can be read without the lock.
 */
#include "store/business_generations.h"

#include <algorithm>

namespace zavo::store {

std::uint64_t BusinessGenerations::of(std::string_view organization_id, std::uint64_t as_of) const {
  // With the business touched by commits 5 and 9, an `as_of` of 7 gives min(9, 7) = 7, and an
  // `as_of` of 12 gives 9.
  return std::min(newest(organization_id, nullptr), as_of);
}

std::uint64_t BusinessGenerations::of(std::string_view organization_id, std::string_view table,
                                      std::uint64_t as_of) const {
  return std::min(newest(organization_id, &table), as_of);
}

std::uint64_t BusinessGenerations::newest(std::string_view organization_id,
                                          const std::string_view* table) const {
  const std::lock_guard lock(mutex_);
  std::uint64_t newest = everything_;
  const auto business = last_touched_.find(organization_id);
  if (business == last_touched_.end()) {
    return newest;
  }
  if (table == nullptr) {
    return std::max(newest, business->second.any);
  }
  const auto rows = business->second.tables.find(*table);
  return rows == business->second.tables.end() ? newest : std::max(newest, rows->second);
}

void BusinessGenerations::committed(const TouchedBusinesses& touched) {
  // Counted under the lock, so a reader that sees the new total also sees whom it touched.
  const std::lock_guard lock(mutex_);
  // Relaxed is enough here: only this method changes the total, and it holds the mutex.
  const std::uint64_t number = total_.load(std::memory_order_relaxed) + 1;
  if (touched.everything) {
    everything_ = number;
  }
  for (const auto& [organization_id, tables] : touched.tables_by_business) {
    auto& business = last_touched_[organization_id];
    business.any = number;
    for (const auto& table : tables) {
      business.tables[table] = number;
    }
  }
  total_.store(number, std::memory_order_release);
}

}  // namespace zavo::store
