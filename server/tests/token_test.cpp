/*
 * Checks that claims survive signing and verifying, and that bad tokens are refused for the
 * expected reason. The result of verify holds either Claims or a TokenProblem, so the tests assert
 * which one it is before reading it. The current time is an argument of verify, which lets a test
 * place the expiry exactly. The base64url functions, used here to build forged tokens, have their
 * own test at the end.
 */
#include "auth/token.h"

#include <gtest/gtest.h>

namespace zavo::auth {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

Claims development_claims(store::TimePoint expires) {
  Claims claims;
  claims.subject = "usr_mere";
  claims.email = "mere@harbourside.example.nz";
  claims.organization_id = "org_harbourside";
  claims.development = true;
  claims.expires_at = expires;
  return claims;
}

TEST(Token, SignedClaimsComeBackUnchanged) {
  const TokenService tokens{std::string(kKey)};
  const auto now = store::now();
  const auto verified = tokens.verify(tokens.sign(development_claims(now + 1h)), now);
  ASSERT_TRUE(std::holds_alternative<Claims>(verified));
  const auto& claims = std::get<Claims>(verified);
  EXPECT_EQ(claims.subject, "usr_mere");
  EXPECT_EQ(claims.email, "mere@harbourside.example.nz");
  EXPECT_EQ(claims.organization_id, "org_harbourside");
  EXPECT_TRUE(claims.development);
}

// Neither development nor organization_id is set before signing, so the last two checks show that
// verifying does not make them up.
TEST(Token, AssuranceLevelTravelsForServiceTokens) {
  const TokenService tokens{std::string(kKey)};
  Claims claims;
  claims.subject = "auth-user-1";
  claims.assurance_level = "aal2";
  claims.expires_at = store::now() + 1h;
  const auto verified = tokens.verify(tokens.sign(claims), store::now());
  ASSERT_TRUE(std::holds_alternative<Claims>(verified));
  EXPECT_EQ(std::get<Claims>(verified).assurance_level, "aal2");
  EXPECT_FALSE(std::get<Claims>(verified).development);
  EXPECT_FALSE(std::get<Claims>(verified).organization_id);
}

TEST(Token, RefusesForgedExpiredAndMalformedTokens) {
  const TokenService tokens{std::string(kKey)};
  const TokenService other{"another-key-another-key-another-k"};
  const auto now = store::now();
  const std::string good = tokens.sign(development_claims(now + 1h));
  const std::string header = good.substr(0, good.find('.'));
  // The payload lies between the first and last dots: in "hh.ppp.s" they are at 2 and 6, so it is
  // 6 - 2 - 1 = 3 characters from index 3.
  const std::string payload = good.substr(good.find('.') + 1, good.rfind('.') - good.find('.') - 1);
  const std::string none_header = base64url_encode(R"({"alg":"none","typ":"JWT"})");

  struct Case {
    const char* name;
    std::string token;
    TokenProblem expected;
  };
  // The swapped payload is well formed and has a distant expiry, so only the signature kept from
  // the good token gives it away. The expired token is signed with the right key, so only its time
  // is wrong.
  const Case cases[] = {
      {"signed with another key", other.sign(development_claims(now + 1h)),
       TokenProblem::bad_signature},
      {"payload swapped",
       header + "." + base64url_encode(R"({"sub":"usr_ana","exp":9999999999})") +
           good.substr(good.rfind('.')),
       TokenProblem::bad_signature},
      {"algorithm none", none_header + "." + payload + ".", TokenProblem::malformed},
      {"expired", tokens.sign(development_claims(now - 1s)), TokenProblem::expired},
      {"two parts", header + "." + payload, TokenProblem::malformed},
      {"four parts", good + ".x", TokenProblem::malformed},
      {"not base64", "a*b.c*d.e*f", TokenProblem::malformed},
      {"empty", "", TokenProblem::malformed},
  };
  for (const auto& c : cases) {
    const auto verified = tokens.verify(c.token, now);
    ASSERT_TRUE(std::holds_alternative<TokenProblem>(verified)) << c.name;
    EXPECT_EQ(std::get<TokenProblem>(verified), c.expected) << c.name;
  }
}

TEST(Base64Url, RoundTripsEveryLengthAndRejectsOtherAlphabets) {
  for (const std::string_view bytes : {"", "f", "fo", "foo", "foob", "fooba", "\xff\xfe\x00z"}) {
    EXPECT_EQ(base64url_decode(base64url_encode(bytes)), std::string(bytes));
  }
  // These two bytes split into the six-bit values 62, 63 and 60, which are '-', '_' and '8'; no
  // '=' padding follows.
  EXPECT_EQ(base64url_encode("\xfb\xff"), "-_8");
  EXPECT_FALSE(base64url_decode("ab+/"));
  // Five characters leave one over after a group of four, and its six bits cannot fill a byte.
  EXPECT_FALSE(base64url_decode("abcde"));
}

}  // namespace
}  // namespace zavo::auth
