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

Response serve(const ServeContext& ctx, std::string_view uri) {
  try {
    const Asset* asset = ctx.table ? resolve(*ctx.table, uri) : nullptr;
    if (asset == nullptr) {
      return failure();
    }
    std::optional<std::string> bytes = decompress(*asset);
    if (!bytes) {
      return failure();
    }
    Response r;
    r.content_type = std::string(content_type(asset->key, *bytes));
    if (ends_with(asset->key, ".html")) {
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
