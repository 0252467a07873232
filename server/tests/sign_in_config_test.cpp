/*
 * Reads the sign-in configuration, without a token, from a server with default settings and from
 * one given an authentication service, and checks which ways of signing in each reply offers.
 */
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

TEST(SignInConfig, AnswersWithoutSignInAndOffersDevelopmentSignIn) {
  // Declared before the server so that it is destroyed after it.
  TempFolder data;
  TestServer server(data.path());
  const auto reply = server.get("/v1/auth/config");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["development_sign_in"], true);
  EXPECT_EQ(reply.body["self_signup"], true);
  EXPECT_FALSE(reply.body.contains("supabase"));
}

TEST(SignInConfig, NamesTheAuthenticationServiceWhenOneIsSet) {
  TempFolder data;
  settings::ServerSettings settings;
  // The service is given a value first, because the next lines write through it.
  settings.auth_service = settings::AuthServiceSettings{};
  settings.auth_service->url = "http://127.0.0.1:9";
  settings.auth_service->publishable_key = "local-publishable";
  settings.development_sign_in = false;
  TestServer server(data.path(), settings);
  const auto reply = server.get("/v1/auth/config");
  EXPECT_EQ(reply.body["supabase"]["url"], "http://127.0.0.1:9");
  EXPECT_EQ(reply.body["supabase"]["publishable_key"], "local-publishable");
  EXPECT_EQ(reply.body["development_sign_in"], false);
}

}  // namespace
}  // namespace zavo::testing
