// Serving one request of the web view for the app origin (Part 1.2, "Interfaces"): pure, callable
// from any thread.
#pragma once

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

// What the server needs besides the table: the ten base directives, the global script hashes and
// the nonce source.
struct ServeContext {
  const AssetTable* table = nullptr;
  std::vector<Directive> base;
  std::span<const std::string_view> global_script_hashes;
  NonceSource next_nonce = os_random_u64;
};

// Resolves, decompresses, types and (for HTML) applies the page policy. Corrupt data answers 500.
Response serve(const ServeContext& ctx, std::string_view uri);

}  // namespace zavo::assets
