#include "store/business_generations.h"

#include <algorithm>

namespace zavo::store {

std::uint64_t BusinessGenerations::of(std::string_view organization_id, std::uint64_t as_of) const {
  const std::lock_guard lock(mutex_);
  std::uint64_t newest = everything_;
  if (const auto found = last_touched_.find(organization_id); found != last_touched_.end()) {
    newest = std::max(newest, found->second);
  }
  return std::min(newest, as_of);
}

void BusinessGenerations::committed(const TouchedBusinesses& touched) {
  // Counted under the lock, so a reader that sees the new total also sees whom it touched.
  const std::lock_guard lock(mutex_);
  const std::uint64_t number = total_.load(std::memory_order_relaxed) + 1;
  if (touched.everything) {
    everything_ = number;
  }
  for (const auto& organization_id : touched.organization_ids) {
    last_touched_[organization_id] = number;
  }
  total_.store(number, std::memory_order_release);
}

}  // namespace zavo::store
