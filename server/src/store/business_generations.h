#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zavo::store {

// The businesses whose rows one write transaction changed; `everything` when it changed rows that
// belong to no one business (people, sign-in, the schema), which may show in any business.
struct TouchedBusinesses {
  bool everything = false;
  std::unordered_set<std::string> organization_ids;

  bool empty() const { return !everything && organization_ids.empty(); }
};

// Numbers the committed write transactions and remembers, for each business, the newest one that
// touched it, so that what is derived from one business's data goes stale only with that data.
class BusinessGenerations {
 public:
  // How many write transactions have committed.
  std::uint64_t total() const { return total_.load(std::memory_order_acquire); }
  // The generation of a business's data as a transaction sees it that began after `total()` read
  // `as_of`: the newest commit up to `as_of` that touched the business. Should a later commit have
  // touched it since, the answer is `as_of`, which no generation of the business will equal again,
  // so nothing derived now is taken for current later.
  std::uint64_t of(std::string_view organization_id, std::uint64_t as_of) const;
  // Counts a committed transaction; call it once its COMMIT has succeeded.
  void committed(const TouchedBusinesses& touched);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  mutable std::mutex mutex_;
  std::atomic<std::uint64_t> total_{0};
  std::uint64_t everything_ = 0;
  std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> last_touched_;
};

}  // namespace zavo::store
