#pragma once

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/data_schema.h"
#include "auth/token.h"
#include "auth_service/account_store.h"
#include "auth_service/totp.h"
#include "store/database.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {

inline constexpr std::string_view kDemoPassword = "demo-password-2026";

// Two demo businesses of the API's data: Aroha is admin of the first (so her demo account has an
// authenticator app) and operator of the second; Mere is an operator of the first only.
inline void add_people(const std::filesystem::path& folder) {
  auto data = store::Store::open(folder / "zavo.db");
  auto db = data->writer();
  app::migrate_data(*db);
  db->execute_script(R"sql(
INSERT INTO organizations (id, name, created_at, demo) VALUES
  ('org_test_kowhai', 'Kōwhai Physio', '2026-01-01T00:00:00Z', 1),
  ('org_test_rata', 'Rātā Plumbing', '2026-01-01T00:00:00Z', 1);
INSERT INTO users (id, display_name, email, created_at, demo) VALUES
  ('usr_test_aroha', 'Aroha Ngata', 'Aroha@Kowhai.test', '2026-01-01T00:00:00Z', 1),
  ('usr_test_mere', 'Mere Parata', 'mere@kowhai.test', '2026-01-01T00:00:00Z', 1);
INSERT INTO memberships (user_id, organization_id, role) VALUES
  ('usr_test_aroha', 'org_test_kowhai', 'admin'),
  ('usr_test_aroha', 'org_test_rata', 'operator'),
  ('usr_test_mere', 'org_test_kowhai', 'operator');
)sql");
}

struct StandInOptions {
  bool development_sign_in = true;
  bool self_signup = true;
  std::chrono::seconds access_token_lifetime{3600};
  std::chrono::seconds code_lifetime{600};
  int password_iterations = 1000;
};

inline settings::ServerSettings stand_in_settings(const StandInOptions& options) {
  settings::ServerSettings settings;
  settings.development_sign_in = options.development_sign_in;
  settings.self_signup = options.self_signup;
  settings.auth_service = settings::AuthServiceSettings{};
  settings.auth_stand_in.development_password = std::string(kDemoPassword);
  settings.auth_stand_in.password_iterations = options.password_iterations;
  settings.auth_stand_in.access_token_lifetime = options.access_token_lifetime;
  settings.auth_stand_in.code_lifetime = options.code_lifetime;
  return settings;
}

// The real server with the authentication stand-in on, and calls made the way the console's
// authentication library makes them (with the publishable key in `apikey`).
class StandIn {
 public:
  explicit StandIn(const StandInOptions& options = {}) {
    add_people(data_.path());
    server_ = std::make_unique<TestServer>(data_.path(), stand_in_settings(options));
    const auto config = server_->get("/v1/auth/config");
    publishable_key_ = config.body["supabase"]["publishable_key"].get<std::string>();
  }

  TestServer& server() const { return *server_; }
  const std::filesystem::path& data_folder() const { return data_.path(); }
  const std::string& publishable_key() const { return publishable_key_; }

  JsonReply call(const std::string& method, const std::string& path,
                 const nlohmann::json& body = nlohmann::json::object(),
                 const std::string& token = {}) const {
    // Like the library, which sends no body at all for a call without one.
    const std::string text = body.is_null() ? std::string() : body.dump();
    return server_->send(method, path, text, token, {}, {{"apikey", publishable_key_}});
  }

  JsonReply sign_in(const std::string& email, const std::string& password) const {
    return call("POST", "/auth/v1/token?grant_type=password",
                {{"email", email}, {"password", password}});
  }
  // An "aal1" access token of a password sign-in that must work.
  std::string signed_in_token(const std::string& email, const std::string& password) const {
    const auto reply = sign_in(email, password);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body.value("access_token", "");
  }

  // The newest message in the outbox to `email`, read from the file: GET /dev/outbox shows only
  // mail to demo accounts.
  nlohmann::json last_mail(const std::string& email) const {
    auto data = store::Store::open(data_.path() / "zavo.db");
    auto db = data->reader();
    auto row = db->prepare(
        "SELECT recipient, subject, body, code, sent_at FROM auth_outbox WHERE recipient = ? "
        "ORDER BY seq DESC LIMIT 1");
    row.bind_all(auth_service::normalise_email(email));
    if (!row.step()) {
      return nlohmann::json();
    }
    return {{"to", row.text(0)},
            {"subject", row.text(1)},
            {"text", row.text(2)},
            {"code", row.is_null(3) ? nlohmann::json() : nlohmann::json(row.text(3))},
            {"sent_at", row.text(4)}};
  }

  // The code an authenticator app with `base32_secret` shows now, `steps` steps later.
  static std::string app_code(const std::string& base32_secret, int steps = 0) {
    const auto key = auth_service::base32_decode(base32_secret);
    return auth_service::totp_code(*key, auth_service::totp_step(store::now()) + steps);
  }

  // Challenge and verify in one go, as the console does.
  JsonReply verify_app_code(const std::string& token, const std::string& factor_id,
                            const std::string& code) const {
    const auto challenge = call("POST", "/auth/v1/factors/" + factor_id + "/challenge",
                                {{"factorId", factor_id}}, token);
    EXPECT_EQ(challenge.status, 200) << challenge.body.dump();
    return call("POST", "/auth/v1/factors/" + factor_id + "/verify",
                {{"challenge_id", challenge.body.value("id", "")}, {"code", code}}, token);
  }

  // The demo admin (the only one with an app) signed in by password and app code: the verify
  // reply, with its "aal2" access token and refresh token.
  JsonReply demo_admin_at_aal2() const {
    const auto keys = server().get("/dev/authenticators");
    const auto& app = keys.body["authenticators"][0];
    const std::string aal1 = signed_in_token(app["email"], std::string(kDemoPassword));
    return verify_app_code(aal1, app["factor_id"], app_code(app["secret"]));
  }

  // Claims of a token, read without checking (the server's own key is not the test's business).
  static nlohmann::json claims(const std::string& token) {
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    const auto payload = auth::base64url_decode(token.substr(first + 1, second - first - 1));
    return nlohmann::json::parse(payload.value_or("{}"), nullptr, false);
  }

 private:
  TempFolder data_;
  std::unique_ptr<TestServer> server_;
  std::string publishable_key_;
};

inline std::string pkce_challenge(const std::string& verifier) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  return auth::base64url_encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace zavo::testing
