// Password sign-in and 2-step sign-in with an authenticator app against the running server, up to
// the API accepting the token only at "aal2".
#include "areas/account/member_records.h"
#include "auth/identify.h"
#include "auth/server_key.h"
#include "auth_service/auth_service.h"
#include "auth_service_fixture.h"

namespace zavo::testing {
namespace {

// What the API's own token check makes of `token`, with or without a business.
std::variant<auth::Caller, auth::Refusal> api_caller(const StandIn& stand_in,
                                                     const std::string& token,
                                                     const std::string& organization = {}) {
  auto data = store::Store::open(stand_in.data_folder() / "zavo.db");
  auto db = data->writer();
  auto key = auth::load_server_key(std::nullopt, stand_in.data_folder() / "token.key");
  const auth::TokenService tokens(std::get<std::string>(key));
  const auto members = areas::account::member_directory();
  const auth::SessionCheck session_check = auth_service::session_still_signed_in;
  const auto access = organization.empty() ? auth::Access::signed_in : auth::Access::member;
  return auth::identify(
      *db, {tokens, members, session_check, stand_in_settings({}).development_sign_in},
      {"Bearer " + token,
       organization.empty() ? std::nullopt : std::optional<std::string>(organization)},
      access, store::now());
}

TEST(AuthTwoStep, PersonWithoutAppEnrolsAndReachesTheApiOnlyAtAal2) {
  StandIn stand_in;
  const auto signed_in = stand_in.sign_in("mere@kowhai.test", std::string(kDemoPassword));
  ASSERT_EQ(signed_in.status, 200) << signed_in.body.dump();
  const std::string aal1 = signed_in.body["access_token"];
  EXPECT_EQ(StandIn::claims(aal1)["aal"], "aal1");
  EXPECT_EQ(StandIn::claims(aal1)["amr"][0]["method"], "password");
  EXPECT_FALSE(StandIn::claims(aal1).value("session_id", "").empty());
  EXPECT_FALSE(signed_in.body["user"].contains("factors"));
  EXPECT_GT(signed_in.body["expires_in"].get<int>(), 0);
  EXPECT_FALSE(signed_in.body["refresh_token"].get<std::string>().empty());

  const auto refused = api_caller(stand_in, aal1);
  ASSERT_TRUE(std::holds_alternative<auth::Refusal>(refused));
  EXPECT_EQ(std::get<auth::Refusal>(refused).status, 401);

  const auto enrolled =
      stand_in.call("POST", "/auth/v1/factors",
                    {{"factor_type", "totp"}, {"friendly_name", "Authenticator app"}}, aal1);
  ASSERT_EQ(enrolled.status, 200) << enrolled.body.dump();
  EXPECT_EQ(enrolled.body["type"], "totp");
  const std::string factor_id = enrolled.body["id"];
  const std::string secret = enrolled.body["totp"]["secret"];
  EXPECT_TRUE(enrolled.body["totp"]["qr_code"].get<std::string>().starts_with("<svg"));
  EXPECT_NE(enrolled.body["totp"]["uri"].get<std::string>().find("secret=" + secret),
            std::string::npos);

  const auto listed = stand_in.call("GET", "/auth/v1/user", {}, aal1);
  ASSERT_EQ(listed.body["factors"].size(), 1u);
  EXPECT_EQ(listed.body["factors"][0]["status"], "unverified");

  const auto wrong = stand_in.verify_app_code(aal1, factor_id, StandIn::app_code(secret, 5));
  EXPECT_EQ(wrong.status, 422);
  EXPECT_EQ(wrong.body["error_code"], "mfa_verification_failed");

  const auto verified = stand_in.verify_app_code(aal1, factor_id, StandIn::app_code(secret));
  ASSERT_EQ(verified.status, 200) << verified.body.dump();
  const std::string aal2 = verified.body["access_token"];
  const auto claims = StandIn::claims(aal2);
  EXPECT_EQ(claims["aal"], "aal2");
  EXPECT_EQ(claims["amr"][0]["method"], "totp");
  EXPECT_EQ(claims["session_id"], StandIn::claims(aal1)["session_id"]);
  EXPECT_EQ(verified.body["user"]["factors"][0]["status"], "verified");

  const auto caller = api_caller(stand_in, aal2, "org_test_kowhai");
  ASSERT_TRUE(std::holds_alternative<auth::Caller>(caller));
  EXPECT_EQ(std::get<auth::Caller>(caller).user_id, "usr_test_mere");
  EXPECT_EQ(std::get<auth::Caller>(caller).role_name, "operator");
}

TEST(AuthTwoStep, PersonWithAppVerifiesWithTheKeyFromTheDevelopmentRoute) {
  StandIn stand_in;
  const auto keys = stand_in.server().get("/dev/authenticators");
  ASSERT_EQ(keys.status, 200);
  ASSERT_EQ(keys.body["authenticators"].size(), 1u) << "only the demo admin has an app";
  const auto& app = keys.body["authenticators"][0];
  EXPECT_EQ(app["email"], "aroha@kowhai.test");

  // E-mails are matched without case.
  const std::string aal1 =
      stand_in.signed_in_token("AROHA@kowhai.test", std::string(kDemoPassword));
  const auto user = stand_in.call("GET", "/auth/v1/user", {}, aal1);
  ASSERT_EQ(user.body["factors"].size(), 1u);
  EXPECT_EQ(user.body["factors"][0]["id"], app["factor_id"]);
  EXPECT_EQ(user.body["factors"][0]["status"], "verified");

  // A password alone must not add a second app, remove the first or change the password.
  const auto second = stand_in.call("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, aal1);
  EXPECT_EQ(second.status, 403);
  EXPECT_EQ(second.body["error_code"], "insufficient_aal");
  const auto removed =
      stand_in.call("DELETE", "/auth/v1/factors/" + app["factor_id"].get<std::string>(), {}, aal1);
  EXPECT_EQ(removed.status, 403);
  const auto changed =
      stand_in.call("PUT", "/auth/v1/user", {{"password", "a brand new password"}}, aal1);
  EXPECT_EQ(changed.status, 401);
  EXPECT_EQ(changed.body["error_code"], "insufficient_aal");

  const std::string code = StandIn::app_code(app["secret"]);
  const auto verified = stand_in.verify_app_code(aal1, app["factor_id"], code);
  ASSERT_EQ(verified.status, 200) << verified.body.dump();
  EXPECT_EQ(StandIn::claims(verified.body["access_token"])["aal"], "aal2");

  // The same code never works twice, not even in a new sign-in.
  const std::string again =
      stand_in.signed_in_token("aroha@kowhai.test", std::string(kDemoPassword));
  const auto replayed = stand_in.verify_app_code(again, app["factor_id"], code);
  EXPECT_EQ(replayed.status, 422);
  const auto next =
      stand_in.verify_app_code(again, app["factor_id"], StandIn::app_code(app["secret"], 1));
  EXPECT_EQ(next.status, 200) << "the next step's code is within the drift allowed";
}

TEST(AuthTwoStep, WrongAppCodesAreAnswered429AfterAFewTries) {
  StandIn stand_in;
  const auto keys = stand_in.server().get("/dev/authenticators");
  const auto& app = keys.body["authenticators"][0];
  const std::string token =
      stand_in.signed_in_token("aroha@kowhai.test", std::string(kDemoPassword));
  const std::string wrong = StandIn::app_code(app["secret"], 7);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(stand_in.verify_app_code(token, app["factor_id"], wrong).status, 422) << i;
  }
  const auto blocked =
      stand_in.verify_app_code(token, app["factor_id"], StandIn::app_code(app["secret"]));
  EXPECT_EQ(blocked.status, 429) << "even the right code waits once the tries are used up";
}

TEST(AuthTwoStep, ChallengesBelongToTheirFactorAndSession) {
  StandIn stand_in;
  const std::string token =
      stand_in.signed_in_token("mere@kowhai.test", std::string(kDemoPassword));
  const auto enrolled = stand_in.call("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, token);
  const std::string factor_id = enrolled.body["id"];
  const auto challenge =
      stand_in.call("POST", "/auth/v1/factors/" + factor_id + "/challenge", {}, token);
  ASSERT_EQ(challenge.status, 200);
  EXPECT_GT(challenge.body["expires_at"].get<std::int64_t>(), 0);

  const std::string other_session =
      stand_in.signed_in_token("mere@kowhai.test", std::string(kDemoPassword));
  const auto elsewhere =
      stand_in.call("POST", "/auth/v1/factors/" + factor_id + "/verify",
                    {{"challenge_id", challenge.body["id"]},
                     {"code", StandIn::app_code(enrolled.body["totp"]["secret"])}},
                    other_session);
  EXPECT_EQ(elsewhere.status, 422);
  EXPECT_EQ(elsewhere.body["error_code"], "mfa_challenge_expired");

  const std::string aroha =
      stand_in.signed_in_token("aroha@kowhai.test", std::string(kDemoPassword));
  EXPECT_EQ(stand_in.call("POST", "/auth/v1/factors/" + factor_id + "/challenge", {}, aroha).status,
            404)
      << "another person's factor is not found";

  EXPECT_EQ(stand_in.call("DELETE", "/auth/v1/factors/" + factor_id, {}, token).status, 200);
  EXPECT_FALSE(stand_in.call("GET", "/auth/v1/user", {}, token).body.contains("factors"));
}

TEST(AuthSignIn, WrongPasswordsAreRefusedAndThenAnswered429) {
  StandIn stand_in;
  const auto unknown = stand_in.sign_in("nobody@kowhai.test", "whatever it may be");
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["error_code"], "invalid_credentials");
  for (int i = 0; i < 5; ++i) {
    const auto wrong = stand_in.sign_in("mere@kowhai.test", "not the password");
    EXPECT_EQ(wrong.status, 400) << i;
    EXPECT_EQ(wrong.body["error_code"], "invalid_credentials");
  }
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kDemoPassword)).status, 429);
  EXPECT_EQ(stand_in.sign_in("aroha@kowhai.test", std::string(kDemoPassword)).status, 200)
      << "others are not held up";
}

TEST(AuthSignIn, RefreshTokensRotateAndAReusedOneEndsTheSession) {
  StandIn stand_in;
  const auto first = stand_in.sign_in("mere@kowhai.test", std::string(kDemoPassword));
  const std::string refresh = first.body["refresh_token"];

  const auto second = stand_in.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                    {{"refresh_token", refresh}});
  ASSERT_EQ(second.status, 200) << second.body.dump();
  EXPECT_NE(second.body["refresh_token"], refresh);
  EXPECT_EQ(StandIn::claims(second.body["access_token"])["session_id"],
            StandIn::claims(first.body["access_token"])["session_id"]);

  const auto reused = stand_in.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                    {{"refresh_token", refresh}});
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(reused.body["error_code"], "refresh_token_already_used");

  const auto after = stand_in.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                   {{"refresh_token", second.body["refresh_token"]}});
  EXPECT_EQ(after.status, 400) << "the whole session ended";
  const auto user = stand_in.call("GET", "/auth/v1/user", {}, second.body["access_token"]);
  EXPECT_EQ(user.status, 403);
  EXPECT_EQ(user.body["error_code"], "session_not_found");

  const auto unknown = stand_in.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                     {{"refresh_token", "not-a-token"}});
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["error_code"], "refresh_token_not_found");
}

TEST(AuthSignIn, RefreshKeepsTheAssuranceLevelOfTheSession) {
  StandIn stand_in;
  const auto verified = stand_in.demo_admin_at_aal2();
  const auto refreshed = stand_in.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                       {{"refresh_token", verified.body["refresh_token"]}});
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(StandIn::claims(refreshed.body["access_token"])["aal"], "aal2");
  EXPECT_TRUE(std::holds_alternative<auth::Caller>(
      api_caller(stand_in, refreshed.body["access_token"], "org_test_rata")));
}

TEST(AuthSignIn, SignOutEndsTheTokensForTheApiToo) {
  StandIn stand_in;
  const auto verified = stand_in.demo_admin_at_aal2();
  const std::string aal2 = verified.body["access_token"];
  ASSERT_TRUE(std::holds_alternative<auth::Caller>(api_caller(stand_in, aal2, "org_test_kowhai")));

  EXPECT_EQ(stand_in.call("POST", "/auth/v1/logout?scope=global", {}, aal2).status, 204);
  EXPECT_EQ(stand_in.call("GET", "/auth/v1/user", {}, aal2).status, 403);
  const auto refused = api_caller(stand_in, aal2, "org_test_kowhai");
  ASSERT_TRUE(std::holds_alternative<auth::Refusal>(refused));
  EXPECT_EQ(std::get<auth::Refusal>(refused).status, 401);
}

TEST(AuthSignIn, AccessTokensExpire) {
  StandIn stand_in({.access_token_lifetime = std::chrono::seconds(1)});
  const std::string token =
      stand_in.signed_in_token("mere@kowhai.test", std::string(kDemoPassword));
  EXPECT_EQ(stand_in.call("GET", "/auth/v1/user", {}, token).status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const auto expired = stand_in.call("GET", "/auth/v1/user", {}, token);
  EXPECT_EQ(expired.status, 403);
  EXPECT_EQ(expired.body["error_code"], "bad_jwt");
}

TEST(AuthSignIn, CallsWithoutTheRightApiKeyAreRefused) {
  StandIn stand_in;
  const std::string body = R"({"email":"mere@kowhai.test","password":"demo-password-2026"})";
  const auto none = stand_in.server().send("POST", "/auth/v1/token?grant_type=password", body);
  EXPECT_EQ(none.status, 401);
  EXPECT_EQ(none.body["error_code"], "no_api_key");
  const auto wrong = stand_in.server().send("POST", "/auth/v1/token?grant_type=password", body, {},
                                            {}, {{"apikey", "not-the-key"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.body["error_code"], "invalid_api_key");
  const auto other = stand_in.call("POST", "/auth/v1/token?grant_type=magic", {});
  EXPECT_EQ(other.status, 400);
  EXPECT_EQ(other.body["error_code"], "unsupported_grant_type");
}

TEST(AuthSignIn, DevelopmentTokensAreNotTakenByTheStandIn) {
  StandIn stand_in;
  auth::Claims claims;
  claims.subject = "usr_test_mere";
  claims.development = true;
  claims.expires_at = store::now() + std::chrono::hours(1);
  auto key = auth::load_server_key(std::nullopt, stand_in.data_folder() / "token.key");
  const std::string token = auth::TokenService(std::get<std::string>(key)).sign(claims);
  EXPECT_EQ(stand_in.call("GET", "/auth/v1/user", {}, token).status, 403);
}

}  // namespace
}  // namespace zavo::testing

namespace zavo::testing {
namespace {

TEST(AuthApi, AnswersOnlyAal2TokensAndKnowsPeopleByEmail) {
  StandIn stand_in;
  const std::string aal1 = stand_in.signed_in_token("mere@kowhai.test", std::string(kDemoPassword));
  EXPECT_EQ(stand_in.server().get("/v1/me", aal1, "org_test_kowhai").status, 401);
  EXPECT_EQ(stand_in.server().get("/v1/me/organizations", aal1).status, 401);

  const auto enrolled = stand_in.call("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, aal1);
  const auto verified = stand_in.verify_app_code(
      aal1, enrolled.body["id"], StandIn::app_code(enrolled.body["totp"]["secret"]));
  const std::string aal2 = verified.body["access_token"];
  const auto me = stand_in.server().get("/v1/me", aal2, "org_test_kowhai");
  ASSERT_EQ(me.status, 200) << me.body.dump();
  EXPECT_EQ(me.body["user_id"], "usr_test_mere");
  EXPECT_EQ(me.body["display_name"], "Mere Parata");
  EXPECT_EQ(stand_in.server().get("/v1/me", aal2, "org_test_rata").status, 403);

  stand_in.call("POST", "/auth/v1/logout", nullptr, aal2);
  EXPECT_EQ(stand_in.server().get("/v1/me", aal2, "org_test_kowhai").status, 401);
}

}  // namespace
}  // namespace zavo::testing
