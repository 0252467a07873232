// The Google road: the stand-in's consent page, the redirect back to the console and the PKCE code
// exchange.
#include "auth_service_fixture.h"

namespace zavo::testing {
namespace {

constexpr std::string_view kVerifier = "a-pkce-verifier-of-enough-length-0123456789abcdef";
constexpr std::string_view kLoopback = "http://127.0.0.1:47801/";

struct Visit {
  int status = 0;
  std::string body;
  std::string location;
};

Visit visit(const StandIn& stand_in, const std::string& path, const std::string& form = {}) {
  httplib::Client client("127.0.0.1", stand_in.server().port());
  const auto result = form.empty()
                          ? client.Get(path.c_str())
                          : client.Post(path.c_str(), form, "application/x-www-form-urlencoded");
  if (!result) {
    throw std::runtime_error("the server did not answer");
  }
  return {result->status, result->body, result->get_header_value("Location")};
}

std::string authorize_path(std::string_view redirect_to, std::string_view verifier = kVerifier) {
  return "/auth/v1/authorize?provider=google&redirect_to=" +
         httplib::detail::encode_query_param(std::string(redirect_to)) +
         "&code_challenge=" + pkce_challenge(std::string(verifier)) +
         "&code_challenge_method=s256&prompt=select_account";
}

std::string flow_id(const std::string& page) {
  const std::string marker = R"(name="flow" value=")";
  const auto start = page.find(marker);
  if (start == std::string::npos) {
    return {};
  }
  const auto from = start + marker.size();
  return page.substr(from, page.find('"', from) - from);
}

std::string code_from(const std::string& location) {
  const auto at = location.find("?code=");
  return at == std::string::npos ? std::string() : location.substr(at + 6);
}

// Consent as `email` and return where the browser is sent.
std::string consent(const StandIn& stand_in, std::string_view redirect_to,
                    const std::string& email) {
  const auto page = visit(stand_in, authorize_path(redirect_to));
  EXPECT_EQ(page.status, 200) << page.body;
  const auto chosen =
      visit(stand_in, "/auth/v1/callback",
            "flow=" + flow_id(page.body) + "&email=" + httplib::detail::encode_query_param(email));
  EXPECT_EQ(chosen.status, 303) << chosen.body;
  return chosen.location;
}

JsonReply exchange(const StandIn& stand_in, const std::string& code, std::string_view verifier) {
  return stand_in.call("POST", "/auth/v1/token?grant_type=pkce",
                       {{"auth_code", code}, {"code_verifier", verifier}});
}

TEST(AuthGoogle, ConsentRedirectsWithACodeThatTheVerifierExchanges) {
  StandIn stand_in;
  const auto page = visit(stand_in, authorize_path(kLoopback));
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("aroha@kowhai.test"), std::string::npos) << "demo accounts are offered";

  const std::string location = consent(stand_in, kLoopback, "mere@kowhai.test");
  ASSERT_TRUE(location.starts_with(std::string(kLoopback) + "?code=")) << location;
  const auto session = exchange(stand_in, code_from(location), kVerifier);
  ASSERT_EQ(session.status, 200) << session.body.dump();
  EXPECT_EQ(session.body["user"]["email"], "mere@kowhai.test");
  const auto claims = StandIn::claims(session.body["access_token"]);
  EXPECT_EQ(claims["aal"], "aal1");
  EXPECT_EQ(claims["amr"][0]["method"], "oauth");

  EXPECT_EQ(exchange(stand_in, code_from(location), kVerifier).status, 404) << "codes work once";
}

TEST(AuthGoogle, AWrongVerifierIsRefusedAndUsesTheCodeUp) {
  StandIn stand_in;
  const std::string code =
      code_from(consent(stand_in, "http://127.0.0.1:4173", "mere@kowhai.test"));
  const auto wrong = exchange(stand_in, code, "another-verifier-of-enough-length-0123456789abcdef");
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.body["error_code"], "bad_code_verifier");
  EXPECT_EQ(exchange(stand_in, code, kVerifier).status, 404);
}

TEST(AuthGoogle, RefusesReturnAddressesOutsideTheConsole) {
  StandIn stand_in;
  for (const std::string target : {"https://evil.example/", "http://127.0.0.1:4173@evil.example/",
                                   "http://127.0.0.1:4173//evil.example", ""}) {
    const auto page = visit(stand_in, authorize_path(target));
    EXPECT_EQ(page.status, 400) << target;
    EXPECT_TRUE(page.location.empty()) << target;
  }
}

TEST(AuthGoogle, CancelAndMissingChallengeGoBackWithAnError) {
  StandIn stand_in;
  const auto page = visit(stand_in, authorize_path(kLoopback));
  const auto cancelled =
      visit(stand_in, "/auth/v1/callback", "flow=" + flow_id(page.body) + "&cancel=1");
  EXPECT_EQ(cancelled.status, 303);
  EXPECT_TRUE(cancelled.location.starts_with(std::string(kLoopback) + "?error=access_denied&"))
      << cancelled.location;
  EXPECT_EQ(visit(stand_in, "/auth/v1/callback", "flow=" + flow_id(page.body) + "&cancel=1").status,
            400)
      << "the flow ended";

  const auto plain =
      visit(stand_in, "/auth/v1/authorize?provider=google&redirect_to=" +
                          httplib::detail::encode_query_param(std::string(kLoopback)));
  EXPECT_EQ(plain.status, 303);
  EXPECT_TRUE(plain.location.starts_with(std::string(kLoopback) + "?error=invalid_request"));
}

TEST(AuthGoogle, StandsInOnlyForDemoAccountsAndNewAddresses) {
  StandIn stand_in;
  // Someone with a password of their own: the page must not stand in for it.
  stand_in.call("POST", "/auth/v1/signup",
                {{"email", "kea@kowhai.test"}, {"password", "kawakawa tea at dawn"}});
  const auto page = visit(stand_in, authorize_path(kLoopback));
  const auto refused = visit(stand_in, "/auth/v1/callback",
                             "flow=" + flow_id(page.body) + "&email=kea%40kowhai.test");
  EXPECT_EQ(refused.status, 200);
  EXPECT_TRUE(refused.location.empty());
  EXPECT_NE(refused.body.find("role=\"alert\""), std::string::npos);

  const std::string code = code_from(consent(stand_in, kLoopback, "new.person@kowhai.test"));
  const auto session = exchange(stand_in, code, kVerifier);
  ASSERT_EQ(session.status, 200);
  EXPECT_EQ(session.body["user"]["app_metadata"]["provider"], "google");
}

TEST(AuthGoogle, NewAddressesAreTurnedAwayWithoutSelfSignUp) {
  StandIn stand_in({.self_signup = false});
  const std::string location = consent(stand_in, kLoopback, "new.person@kowhai.test");
  EXPECT_NE(location.find("error=access_denied"), std::string::npos) << location;
  EXPECT_NE(location.find("error_code=signup_disabled"), std::string::npos);
}

TEST(AuthGoogle, IsOfferedOnlyWithDevelopmentSignIn) {
  StandIn stand_in({.development_sign_in = false});
  EXPECT_EQ(stand_in.call("GET", "/auth/v1/settings").body["external"]["google"], false);
  EXPECT_EQ(visit(stand_in, authorize_path(kLoopback)).status, 400);
}

}  // namespace
}  // namespace zavo::testing
