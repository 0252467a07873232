#include "auth_service/auth_service.h"

#include "auth/server_key.h"
#include "auth_service/account_store.h"
#include "auth_service/auth_routes.h"
#include "auth_service/auth_schema.h"
#include "auth_service/factor_store.h"
#include "auth_service/session_store.h"

namespace zavo::auth_service {
namespace {

struct DemoPerson {
  std::string email;
  bool admin = false;
};

// People of the API's data with an e-mail and no account here yet.
std::vector<DemoPerson> people_without_accounts(store::Database& db) {
  auto rows = db.prepare(
      "SELECT lower(trim(u.email)), MAX(m.role = 'admin') FROM users u "
      "LEFT JOIN memberships m ON m.user_id = u.id "
      "WHERE u.email IS NOT NULL AND trim(u.email) <> '' AND NOT EXISTS "
      "(SELECT 1 FROM auth_accounts a WHERE a.email = lower(trim(u.email))) "
      "GROUP BY lower(trim(u.email)) ORDER BY 1");
  std::vector<DemoPerson> people;
  while (rows.step()) {
    people.push_back({rows.text(0), rows.integer(1) == 1});
  }
  return people;
}

}  // namespace

std::optional<std::string> prepare_stand_in_settings(app::ServerSettings& settings,
                                                     const std::filesystem::path& data_folder) {
  if (!app::runs_auth_stand_in(settings)) {
    return std::nullopt;
  }
  if (settings.auth_service->publishable_key.empty()) {
    auto key = auth::load_server_key(std::nullopt, data_folder / "publishable.key");
    if (auto* problem = std::get_if<auth::KeyProblem>(&key)) {
      return problem->message;
    }
    settings.auth_service->publishable_key = std::get<std::string>(key);
  }
  if (settings.auth_stand_in.sealing_key.empty()) {
    auto key = auth::load_server_key(std::nullopt, data_folder / "sealing.key");
    if (auto* problem = std::get_if<auth::KeyProblem>(&key)) {
      return problem->message;
    }
    settings.auth_stand_in.sealing_key = std::get<std::string>(key);
  }
  return std::nullopt;
}

void prepare_stand_in_store(store::Database& db, const app::ServerSettings& settings) {
  migrate_auth_store(db);
  if (!app::runs_auth_stand_in(settings) || !settings.development_sign_in) {
    return;
  }
  const SecretBox box(settings.auth_stand_in.sealing_key);
  const auto now = store::now();
  store::Transaction transaction(db);
  for (const auto& person : people_without_accounts(db)) {
    const Account account =
        create_account(db, {person.email, std::nullopt, "email", true, true}, now);
    if (person.admin) {
      create_factor(db, account.id, "Authenticator app", box.seal(new_totp_key()), true, now);
    }
  }
  transaction.commit();
}

void register_stand_in_routes(http::Router& router, httplib::Server& server,
                              http::AppContext& app) {
  if (!app::runs_auth_stand_in(app.settings)) {
    return;
  }
  const auto box = std::make_shared<const SecretBox>(app.settings.auth_stand_in.sealing_key);
  register_sign_in_routes(router);
  register_email_code_routes(router);
  register_user_routes(router);
  register_factor_routes(router, box);
  register_google_routes(server, app);
  if (app.settings.development_sign_in) {
    register_dev_routes(router, box);
  }
}

bool session_still_signed_in(store::Database& db, const auth::Claims& claims) {
  const auto session = find_active_session(db, claims.session_id);
  return session && session->account_id == claims.subject;
}

}  // namespace zavo::auth_service
