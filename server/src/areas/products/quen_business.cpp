/*
 * Builds the receptionist business id from the organisation's own id once the product link is
 * confirmed, and checks ids named in requests against it.
 */
#include "areas/products/quen_business.h"

#include "areas/products/product_account_records.h"

namespace zavo::areas::products {

std::optional<std::string> own_quen_business(store::Connection& db,
                                             std::string_view organization_id) {
  if (!product_linked(db, organization_id, "quen")) {
    return std::nullopt;
  }
  return "qb_" + std::string(organization_id);
}

std::optional<http::Reply> refuse_unless_own_quen_business(const http::Call& call,
                                                           std::string_view business) {
  const auto own = own_quen_business(call.db(), call.caller.organization_id);
  // No linked account and someone else's id get the same 404, so the answer doesn't reveal which.
  if (!own || *own != business) {
    return http::Reply::fail(404, "That business isn't one of yours.");
  }
  return std::nullopt;
}

}  // namespace zavo::areas::products
