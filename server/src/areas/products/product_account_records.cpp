/*
 * Stores product accounts and link codes. Accounts are JSON documents kept per organisation and
 * product, while link codes are plain rows found by the hash of the code. A code is stored, looked
 * up and then marked used, and the last step decides which request may link with it.
 */
#include "areas/products/product_account_records.h"

#include "store/document_table.h"

namespace zavo::areas::products {
namespace {

// Built on first use and shared from then on.
const store::DocumentTable& accounts_table() {
  static const store::DocumentTable table(
      {.table = "product_accounts", .key = "product", .columns = {}, .order = "product"});
  return table;
}

}  // namespace

std::optional<nlohmann::json> find_product_account(store::Connection& db,
                                                   std::string_view organization_id,
                                                   std::string_view product) {
  return accounts_table().find(db, organization_id, product);
}

void save_product_account(store::Connection& db, std::string_view organization_id,
                          std::string_view product, const nlohmann::json& account) {
  accounts_table().put(db, organization_id, product, account);
}

// No record, or a record without "linked", counts as not linked.
bool product_linked(store::Connection& db, std::string_view organization_id,
                    std::string_view product) {
  const auto account = find_product_account(db, organization_id, product);
  return account && account->value("linked", false);
}

// The code's used flag isn't written: used_at stays null until use_link_code sets it. The hash is
// the primary key, so storing the same one twice fails.
void store_link_code(store::Connection& db, std::string_view code_hash, const LinkCode& code) {
  db.prepare(
        "INSERT INTO product_link_codes (code_hash, organization_id, organization_name, product, "
        "requested_by, expires_at) VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(code_hash, code.organization_id, code.organization_name, code.product,
                code.requested_by, code.expires_at)
      .run();
}

// Returns used and expired codes too; the caller must check both. The selected columns follow
// LinkCode's field order, so change them together.
std::optional<LinkCode> find_link_code(store::Connection& db, std::string_view code_hash) {
  auto statement = db.prepare(
      "SELECT organization_id, organization_name, product, requested_by, expires_at, "
      "used_at IS NOT NULL FROM product_link_codes WHERE code_hash = ?");
  statement.bind_all(code_hash);
  if (!statement.step()) {
    return std::nullopt;
  }
  return LinkCode{statement.text(0), statement.text(1), statement.text(2),
                  statement.text(3), statement.text(4), statement.integer(5) != 0};
}

// Testing and setting used_at in one statement leaves no gap between them: the first request
// changes 1 row and gets true, a second changes 0 and gets false, as does an unknown hash.
bool use_link_code(store::Connection& db, std::string_view code_hash, store::TimePoint at) {
  db.prepare("UPDATE product_link_codes SET used_at = ? WHERE code_hash = ? AND used_at IS NULL")
      .bind_all(store::iso_utc(at), code_hash)
      .run();
  return db.changes() == 1;
}

}  // namespace zavo::areas::products
