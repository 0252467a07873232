// Serving one request of the web view for the app origin: pure, callable
// from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/nonce.hpp"
#include "assets/page_policy.hpp"

namespace zavo::assets {

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::optional<std::string> csp;  // Content-Security-Policy, HTML responses only
};

// Decompressed bytes of the table's non-HTML assets, each decoded on its first request and kept:
// later requests copy the bytes instead of decoding again. Lock-free: one atomic slot per entry;
// two threads decoding the same asset at once both succeed and one copy is kept.
class DecodedCache {
 public:
  explicit DecodedCache(const AssetTable& table);
  ~DecodedCache();
  DecodedCache(const DecodedCache&) = delete;
  DecodedCache& operator=(const DecodedCache&) = delete;

  // The asset's bytes, or nothing when its compressed data is corrupt (not cached).
  const std::string* get(const Asset& asset);

 private:
  const AssetTable& table_;
  std::unique_ptr<std::atomic<const std::string*>[]> slots_;
};

// What the server needs besides the table: the ten base directives, the global script hashes,
// the nonce source and, optionally, a cache of decoded assets.
struct ServeContext {
  const AssetTable* table = nullptr;
  std::vector<Directive> base;
  std::span<const std::string_view> global_script_hashes;
  NonceSource next_nonce = os_random_u64;
  std::shared_ptr<DecodedCache> decoded = nullptr;  // null: decode on every request
};

// Resolves, decompresses, types and (for HTML) applies the page policy. Corrupt data answers 500.
Response serve(const ServeContext& ctx, std::string_view uri);

}  // namespace zavo::assets
