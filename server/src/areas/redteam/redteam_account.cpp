/*
 * Refuses with a 409 when the caller's business has no Red Team account; an empty result means the
 * call may go on.
 */
#include "areas/redteam/redteam_account.h"

#include "areas/products/product_account_records.h"

namespace zavo::areas::redteam {

std::optional<http::Reply> refuse_unless_linked(const http::Call& call) {
  if (!products::product_linked(call.db(), call.caller.organization_id, "redteam")) {
    return http::Reply::fail(409, "Red Team isn't linked to this business.");
  }
  return std::nullopt;
}

}  // namespace zavo::areas::redteam
