/*
 * Answers a request from the asset table: resolves it, decompresses the asset, chooses a content
 * type and, for HTML, rewrites the page and attaches its policy. HTML is decoded on every request
 * and gets fresh nonces, while other assets may come from DecodedCache. Failures, including
 * standard exceptions such as a nonce source without randomness, end in the same 500 response.
 */
#include "assets/serve.hpp"

#include <exception>

#include "assets/content_type.hpp"
#include "assets/resolver.hpp"

namespace zavo::assets {
namespace {

Response failure() { return Response{500, "text/plain; charset=utf-8", "Internal Server Error", {}}; }

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// The table is held by reference and must outlive the cache.
DecodedCache::DecodedCache(const AssetTable& table)
    : table_(table), slots_(new std::atomic<const std::string*>[table.size()]) {
  for (std::size_t i = 0; i < table.size(); ++i) slots_[i].store(nullptr);
}

DecodedCache::~DecodedCache() {
  for (std::size_t i = 0; i < table_.size(); ++i) delete slots_[i].load();
}

const std::string* DecodedCache::get(const Asset& asset) {
  // The position in the table picks the slot, so asset must refer to the table's own entry, not to
  // a copy.
  const std::size_t index = static_cast<std::size_t>(&asset - table_.entries().data());
  if (index >= table_.size()) return nullptr;
  std::atomic<const std::string*>& slot = slots_[index];
  // Acquire pairs with the release in the exchange below, so the string's contents are visible
  // along with its pointer.
  if (const std::string* hit = slot.load(std::memory_order_acquire)) return hit;
  std::optional<std::string> bytes = decompress(asset);
  if (!bytes) return nullptr;
  auto* fresh = new std::string(std::move(*bytes));
  const std::string* expected = nullptr;
  if (slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
  delete fresh;  // another thread was first
  // The failed exchange stored the winner's pointer in expected.
  return expected;
}

Response serve(const ServeContext& ctx, std::string_view uri) {
  try {
    const Asset* asset = ctx.table ? resolve(*ctx.table, uri) : nullptr;
    if (asset == nullptr) {
      return failure();
    }
    const bool html = ends_with(asset->key, ".html");
    std::optional<std::string> bytes;
    if (ctx.decoded && !html) {
      // Copies the bytes, since the cache keeps owning its string until it is destroyed.
      if (const std::string* cached = ctx.decoded->get(*asset)) bytes = *cached;
    } else {
      bytes = decompress(*asset);
    }
    if (!bytes) {
      return failure();
    }
    Response r;
    r.content_type = std::string(content_type(asset->key, *bytes));
    if (html) {
      PagePolicy page = apply_page_policy(*bytes, ctx.base, ctx.global_script_hashes,
                                          asset->script_hashes, asset->style_hashes, ctx.next_nonce);
      r.body = std::move(page.html);
      r.csp = std::move(page.csp);
    } else {
      r.body = std::move(*bytes);
    }
    return r;
  } catch (const std::exception&) {
    return failure();
  }
}

}  // namespace zavo::assets
