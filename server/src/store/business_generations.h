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

// The businesses whose rows one write transaction changed, with the tables of those rows;
// `everything` when it changed rows that belong to no one business (people, sign-in, the schema),
// which may show in any business.
struct TouchedBusinesses {
  bool everything = false;
  std::unordered_map<std::string, std::unordered_set<std::string>> tables_by_business;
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
  // The same for the business's rows of one table, for what is derived from that table alone.
  std::uint64_t of(std::string_view organization_id, std::string_view table,
                   std::uint64_t as_of) const;
  // Counts a committed transaction; call it once its COMMIT has succeeded.
  void committed(const TouchedBusinesses& touched);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <typename Value>
  using ByName = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
  // The newest commits that touched one business: any of its rows, and its rows of each table.
  struct LastTouched {
    std::uint64_t any = 0;
    ByName<std::uint64_t> tables;
  };
  std::uint64_t newest(std::string_view organization_id, const std::string_view* table) const;

  mutable std::mutex mutex_;
  std::atomic<std::uint64_t> total_{0};
  std::uint64_t everything_ = 0;
  ByName<LastTouched> last_touched_;
};

}  // namespace zavo::store
