#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::products {

// The business's account with one product ("quen", "tesh", "redteam"): {product, linked, mode,
// name, businesses, ...}, or nothing before it was ever set up, linked or refused.
std::optional<nlohmann::json> find_product_account(store::Connection& db,
                                                   std::string_view organization_id,
                                                   std::string_view product);
void save_product_account(store::Connection& db, std::string_view organization_id,
                          std::string_view product, const nlohmann::json& account);

// Whether the business has that product set up by ZAVO ONE or linked.
bool product_linked(store::Connection& db, std::string_view organization_id,
                    std::string_view product);

// A code that finishes linking in the browser, with what the page shows and who asked for it.
struct LinkCode {
  std::string organization_id;
  std::string organization_name;
  std::string product;
  std::string requested_by;
  std::string expires_at;
  bool used = false;
};
// Only the code's hash is kept.
void store_link_code(store::Connection& db, std::string_view code_hash, const LinkCode& code);
std::optional<LinkCode> find_link_code(store::Connection& db, std::string_view code_hash);
// Marks the code used; false when it already was (so only one request links with it).
bool use_link_code(store::Connection& db, std::string_view code_hash, store::TimePoint at);

}  // namespace zavo::areas::products
