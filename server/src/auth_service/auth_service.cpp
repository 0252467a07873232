#include "auth_service/auth_service.h"

#include "auth/server_key.h"
#include "auth_service/account_store.h"
#include "auth_service/auth_routes.h"
#include "auth_service/factor_store.h"
#include "auth_service/session_store.h"

namespace zavo::auth_service {

// An empty result means success, including when there was nothing to do. Keys already in the
// settings are kept.
std::optional<std::string> prepare_stand_in_settings(settings::ServerSettings& settings,
                                                     const std::filesystem::path& data_folder) {
  if (!settings::runs_auth_stand_in(settings)) {
    return std::nullopt;
  }
  if (settings.auth_service->publishable_key.empty()) {
    auto key = auth::load_server_key(std::nullopt, data_folder / "publishable.key");
    if (auto* problem = std::get_if<auth::KeyProblem>(&key)) {
      return problem->message;
    }
    settings.auth_service->publishable_key = std::get<std::string>(key);
  }
  if (settings.development_sign_in && settings.auth_stand_in.outbox_key.empty()) {
    auto key = auth::load_server_key(std::nullopt, data_folder / "outbox.key");
    if (auto* problem = std::get_if<auth::KeyProblem>(&key)) {
      return problem->message;
    }
    settings.auth_stand_in.outbox_key = std::get<std::string>(key);
  }
  return std::nullopt;
}

void prepare_demo_accounts(store::Connection& db, const settings::ServerSettings& settings,
                           const ApiPeople& people) {
  if (!settings::runs_auth_stand_in(settings) || !settings.development_sign_in) {
    return;
  }
  const store::SecretBox box(settings.sealing_key);
  const auto now = store::now();
  store::Transaction transaction(db);
  for (const auto& person : people.with_email(db)) {
    // Existing accounts are left as they are, so this can run at each start. It also means that
    // someone who becomes an admin later gets no authenticator app here.
    if (find_account_by_email(db, person.email)) {
      continue;
    }
    // In field order: no password hash, made by e-mail, already confirmed, demo.
    const Account account =
        create_account(db, {person.email, std::nullopt, "email", true, true}, now);
    if (person.admin) {
      create_factor(db, account.id, "Authenticator app", box.seal(new_totp_key()), true, now);
    }
  }
  transaction.commit();
}

namespace {

void register_routes(http::Router& router, const settings::ServerSettings& settings,
                     const std::shared_ptr<const ApiPeople>& shared_people) {
  if (!settings::runs_auth_stand_in(settings)) {
    return;
  }
  const auto box = std::make_shared<const store::SecretBox>(settings.sealing_key);
  // One pool for the three groups that hash passwords, so its limit holds across them together
  // rather than for each.
  const auto hashes = std::make_shared<HashPool>(default_hash_places());
  register_sign_in_routes(router, hashes);
  register_email_code_routes(router, shared_people, hashes);
  register_user_routes(router, hashes);
  register_factor_routes(router, box);
  register_google_routes(router, shared_people);
  if (settings.development_sign_in) {
    register_dev_routes(router, box, settings.auth_stand_in.outbox_key);
  }
}

}  // namespace

http::StandIn stand_in(ApiPeople people) {
  // The function may be copied and its routes live on after this call, so the people are held by a
  // shared pointer.
  return {"Authentication", [shared_people = std::make_shared<const ApiPeople>(std::move(people))](
                                http::Router& router, const settings::ServerSettings& settings) {
            register_routes(router, settings, shared_people);
          }};
}

bool session_still_signed_in(store::Connection& db, const auth::Claims& claims) {
  const auto session = find_active_session(db, claims.session_id);
  // The session must also belong to the token's subject; an active session of another account is
  // not enough.
  return session && session->account_id == claims.subject;
}

}  // namespace zavo::auth_service
