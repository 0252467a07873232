// The stand-in's pure rules: where the Google road may return to, which base URL the console is
// told, which passwords are too weak, and the QR image.
#include <gtest/gtest.h>

#include "auth_service/password_rules.h"
#include "auth_service/qr_svg.h"
#include "auth_service/redirect_target.h"
#include "http/own_base_url.h"
#include "settings/server_settings.h"

namespace zavo::auth_service {
namespace {

using http::own_base_url;

TEST(RedirectTarget, AllowsOnlyTheConsolesOwnOrigins) {
  const std::vector<std::string> console = settings::ServerSettings{}.console_origins;
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://127.0.0.1:47801/", true},
      {"http://127.0.0.1:4173", true},
      {"http://localhost:5173/", true},
      {"http://LocalHost:5173/", true},
      {"http://localhost", false},
      {"http://localhost:47801/", false},
      {"http://127.0.0.1:41234/", false},
      {"appshell://localhost", true},
      {"appshell://localhost/index.html", true},
      {"https://evil.example", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://127.0.0.1:4173@evil.example/", false},
      {"http://localhost:99999/", false},
      {"http://127.0.0.1:4173//evil.example/", false},
      {"http://127.0.0.1:4173/\\evil.example", false},
      {"http://127.0.0.1:4173/?next=https://evil.example", false},
      {"http://127.0.0.1:4173/#fragment", false},
      {"http://127.0.0.1:4173/%2F%2Fevil.example", false},
      {"https://127.0.0.1:4173/", false},
      {"javascript:alert(1)", false},
      {"//evil.example", false},
      {"", false},
  };
  for (const auto& [target, allowed] : cases) {
    EXPECT_EQ(is_allowed_redirect(console, target), allowed) << target;
  }
}

TEST(BaseUrl, TrustsTheHostHeaderOnlyForThisServersOwnNames) {
  struct Case {
    std::string host;
    std::string local_address;
    int port;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:8000", "127.0.0.1", 8000, "http://127.0.0.1:8000"},
      {"localhost:8000", "127.0.0.1", 8000, "http://localhost:8000"},
      {"192.168.1.20:8000", "192.168.1.20", 8000, "http://192.168.1.20:8000"},
      {"[::1]:8000", "::1", 8000, "http://[::1]:8000"},
      // Forged or mismatched names fall back to the address the request came in on.
      {"evil.example:8000", "127.0.0.1", 8000, "http://127.0.0.1:8000"},
      {"localhost:9999", "127.0.0.1", 8000, "http://127.0.0.1:8000"},
      {"localhost", "127.0.0.1", 8000, "http://127.0.0.1:8000"},
      {"localhost:80/evil", "127.0.0.1", 80, "http://127.0.0.1:80"},
      {"", "127.0.0.1", 8000, "http://127.0.0.1:8000"},
      {"", "", 8000, "http://127.0.0.1:8000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(own_base_url(c.host, c.local_address, c.port), c.expected) << c.host;
  }
}

TEST(PasswordRules, RefusesWhatTheConsoleRefuses) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a sentence that works", true},
      {"123456789", false},  // nine characters
      {"aaaaaaaaaaaa", false},
      {"my-aroha-password", false},
      {"my-AROHA-password", false},
      {std::string(1001, 'x') + "y", false},
      {"ōōōōōōōōōx", true},  // ten characters, though more bytes
  };
  for (const auto& [password, acceptable] : cases) {
    EXPECT_EQ(!password_weakness(password, "aroha@kowhai.co.nz").has_value(), acceptable)
        << password;
  }
  EXPECT_FALSE(password_weakness("ab-long-enough", "ab@kowhai.co.nz"))
      << "an e-mail name of two characters is not checked";
}

TEST(QrSvg, DrawsACodeThatSurvivesAnUnencodedDataAddress) {
  const auto svg =
      qr_svg("otpauth://totp/ZAVO%20ONE:aroha@kowhai.co.nz?secret=MZXW6YTBOI&issuer=ZAVO%20ONE");
  ASSERT_TRUE(svg);
  EXPECT_TRUE(svg->starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(svg->ends_with("</svg>"));
  EXPECT_EQ(svg->find('#'), std::string::npos);
  EXPECT_EQ(svg->find('%'), std::string::npos);
  // The three finder patterns alone make well over a hundred dark modules.
  std::size_t modules = 0;
  for (std::size_t at = svg->find("h1v1"); at != std::string::npos;
       at = svg->find("h1v1", at + 1)) {
    ++modules;
  }
  EXPECT_GT(modules, 100u);
  EXPECT_FALSE(qr_svg(std::string(5000, 'x'))) << "too long for any QR code";
}

}  // namespace
}  // namespace zavo::auth_service
