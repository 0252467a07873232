// What the command-line switches and the sign-in configuration tell the console about the
// stand-in, and the browser's preflight for the authentication library's headers.
#include "app/command_line.h"
#include "auth_service_fixture.h"

namespace zavo::testing {
namespace {

TEST(AuthSwitches, EachSignInRoadIsOnUntilSwitchedOff) {
  const std::vector<std::string_view> none;
  const auto defaults = std::get<app::CommandLine>(app::parse_command_line(none));
  EXPECT_TRUE(defaults.dev_sign_in);
  EXPECT_TRUE(defaults.auth_stand_in);
  EXPECT_TRUE(defaults.self_signup);

  const std::vector<std::string_view> all = {"--no-dev-sign-in", "--no-auth", "--no-self-signup"};
  const auto off = std::get<app::CommandLine>(app::parse_command_line(all));
  EXPECT_FALSE(off.dev_sign_in);
  EXPECT_FALSE(off.auth_stand_in);
  EXPECT_FALSE(off.self_signup);
  for (const std::string_view option : all) {
    EXPECT_NE(app::usage_text().find(option), std::string::npos) << option;
  }
  EXPECT_NE(app::usage_text().find("/dev/authenticators"), std::string::npos);
}

TEST(AuthSwitches, ConfigurationNamesThisServerAndAKeptPublishableKey) {
  TempFolder data;
  std::string first_key;
  {
    TestServer server(data.path(), stand_in_settings({}));
    const auto config = server.get("/v1/auth/config");
    EXPECT_EQ(config.body["supabase"]["url"], "http://127.0.0.1:" + std::to_string(server.port()));
    first_key = config.body["supabase"]["publishable_key"];
    EXPECT_GE(first_key.size(), 32u);
  }
  TestServer again(data.path(), stand_in_settings({}));
  EXPECT_EQ(again.get("/v1/auth/config").body["supabase"]["publishable_key"], first_key);
}

TEST(AuthSwitches, AuthUrlTakesAnOriginOnly) {
  struct Case {
    std::string_view value;
    std::string_view kept;  // empty: refused
  };
  const Case cases[] = {
      {"https://zavo-one-test.supabase.co", "https://zavo-one-test.supabase.co"},
      {"https://zavo-one-test.supabase.co/", "https://zavo-one-test.supabase.co"},
      {"http://127.0.0.1:9443", "http://127.0.0.1:9443"},
      {"https://auth.example/v1", ""},
      {"https://auth.example?x=1", ""},
      {"https://user@auth.example", ""},
      {"ftp://auth.example", ""},
      {"https://", ""},
      {"auth.example", ""},
  };
  for (const auto& [value, kept] : cases) {
    const std::vector<std::string_view> arguments = {"--auth-url", value};
    const auto parsed = app::parse_command_line(arguments);
    if (kept.empty()) {
      ASSERT_TRUE(std::holds_alternative<app::CommandLineProblem>(parsed)) << value;
      EXPECT_EQ(std::get<app::CommandLineProblem>(parsed).message,
                "The option --auth-url needs an http or https address without a path.");
    } else {
      ASSERT_TRUE(std::holds_alternative<app::CommandLine>(parsed)) << value;
      EXPECT_EQ(std::get<app::CommandLine>(parsed).auth_url, kept) << value;
    }
  }
}

TEST(AuthSwitches, ConfigurationNamesTheStandInsOwnAddressWhenOneIsSet) {
  TempFolder data;
  auto settings = stand_in_settings({});
  settings.auth_service->stand_in_url = "https://zavo-one-test.supabase.co";
  TestServer server(data.path(), settings);
  EXPECT_EQ(server.get("/v1/auth/config").body["supabase"]["url"],
            "https://zavo-one-test.supabase.co");
}

TEST(AuthSwitches, WithoutTheStandInThereIsNoAuthServiceAndNoOutbox) {
  TempFolder data;
  settings::ServerSettings settings;
  TestServer server(data.path(), settings);
  EXPECT_FALSE(server.get("/v1/auth/config").body.contains("supabase"));
  EXPECT_EQ(server.get("/auth/v1/settings").status, 404);
  EXPECT_EQ(server.get("/dev/outbox").status, 404);
}

TEST(AuthSwitches, SettingsTellTheConsoleAboutGoogleAndSignUp) {
  StandIn stand_in;
  const auto settings = stand_in.call("GET", "/auth/v1/settings");
  ASSERT_EQ(settings.status, 200);
  EXPECT_EQ(settings.body["external"]["google"], true);
  EXPECT_EQ(settings.body["external"]["email"], true);
  EXPECT_EQ(settings.body["disable_signup"], false);
}

TEST(AuthSwitches, PreflightAllowsTheAuthenticationLibrarysHeaders) {
  StandIn stand_in;
  const auto reply = stand_in.server().send(
      "OPTIONS", "/auth/v1/token?grant_type=password", "", {}, {},
      {{"Origin", "http://127.0.0.1:4173"},
       {"Access-Control-Request-Method", "POST"},
       {"Access-Control-Request-Headers",
        "apikey,authorization,content-type,x-client-info,x-supabase-api-version"}});
  EXPECT_EQ(reply.status, 204);
  const auto found = reply.headers.find("Access-Control-Allow-Headers");
  ASSERT_NE(found, reply.headers.end());
  std::string allowed = found->second;
  std::transform(allowed.begin(), allowed.end(), allowed.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string header :
       {"apikey", "authorization", "content-type", "x-client-info", "x-supabase-api-version"}) {
    EXPECT_NE(allowed.find(header), std::string::npos) << header;
  }
}

}  // namespace
}  // namespace zavo::testing
