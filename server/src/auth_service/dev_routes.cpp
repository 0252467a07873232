/*
 * Serves two developer reads: the outbox and the keys of the demo accounts' authenticator apps.
 * Both routes are open, and the outbox handler compares the X-Outbox-Key header with the
 * configured key to choose between everyone's mail and that of demo accounts.
 * register_stand_in_routes adds them only with development sign-in on.
 */
#include <openssl/crypto.h>

#include "auth_service/auth_routes.h"
#include "auth_service/factor_store.h"
#include "auth_service/outbox.h"
#include "auth_service/totp.h"

namespace zavo::auth_service {
namespace {

using http::Call;
using http::Reply;

// The keys of the demo accounts' authenticator apps, so a developer can add them to a phone and
// tests can compute codes.
nlohmann::json demo_authenticators(store::Connection& db, const store::SecretBox& box) {
  struct Found {
    std::string email;
    std::string account_id;
    std::string factor_id;
  };
  // The ids are gathered first and the statement ends with the block, before find_factor reads
  // each factor in full.
  std::vector<Found> found;
  {
    auto rows = db.prepare(
        "SELECT a.email, a.id, f.id FROM auth_factors f JOIN auth_accounts a ON a.id = "
        "f.account_id "
        "WHERE a.demo = 1 AND f.status = 'verified' ORDER BY a.email, f.created_at");
    while (rows.step()) {
      found.push_back({rows.text(0), rows.text(1), rows.text(2)});
    }
  }
  nlohmann::json listed = nlohmann::json::array();
  for (const auto& [email, account_id, factor_id] : found) {
    const auto factor = find_factor(db, account_id, factor_id);
    const auto key = factor ? factor_key(*factor, box) : std::nullopt;
    // A factor that is gone, or whose key cannot be had, is left out of the list without an error.
    if (key) {
      listed.push_back(
          {{"email", email}, {"factor_id", factor_id}, {"secret", base32_encode(*key)}});
    }
  }
  return {{"authenticators", listed}};
}

}  // namespace

void register_dev_routes(http::Router& router, std::shared_ptr<const store::SecretBox> box,
                         std::string outbox_key) {
  router.get("/dev/outbox", auth::Access::open, [outbox_key = std::move(outbox_key)](Call& call) {
    const auto given = call.header("X-Outbox-Key").value_or("");
    // Without the emptiness test, a missing header would match an unset key, both having length 0.
    // A wrong key is no error: it just gives the narrower reach.
    const bool opens = !outbox_key.empty() && given.size() == outbox_key.size() &&
                       CRYPTO_memcmp(given.data(), outbox_key.data(), given.size()) == 0;
    return Reply::ok(outbox_messages(
        call.db(), opens ? OutboxReach::everyone : OutboxReach::demo_accounts, call.query("to")));
  });
  router.get("/dev/authenticators", auth::Access::open,
             [box](Call& call) { return Reply::ok(demo_authenticators(call.db(), *box)); });
}

}  // namespace zavo::auth_service
