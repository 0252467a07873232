// The stand-in's building blocks that must agree with published standards: PBKDF2 password
// storage, RFC 4648 Base32, RFC 6238 TOTP, RFC 7636 PKCE and sealed secrets.
#include <gtest/gtest.h>

#include <chrono>

#include "auth_service/password_hash.h"
#include "auth_service/pkce.h"
#include "auth_service/totp.h"
#include "store/secret_box.h"

namespace zavo::auth_service {
namespace {

// Counts seconds from the clock's epoch, so the RFC's Unix times can be used directly.
store::TimePoint at_unix(std::int64_t seconds) {
  return store::TimePoint(std::chrono::seconds(seconds));
}

TEST(PasswordHash, MatchesOnlyTheSamePasswordAndSaltsEachHash) {
  // The second argument is the round count and is written into the stored value, so a later check
  // can read it from there.
  const std::string stored = hash_password("correct horse battery", 1000);
  EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$1000$"));
  EXPECT_EQ(stored.find("correct horse"), std::string::npos);
  EXPECT_TRUE(password_matches("correct horse battery", stored));
  EXPECT_FALSE(password_matches("correct horse batterY", stored));
  EXPECT_FALSE(password_matches("", stored));
  // The salt makes two hashes of one password differ, so stored values can't be compared with each
  // other; password_matches is needed.
  EXPECT_NE(stored, hash_password("correct horse battery", 1000));
}

TEST(PasswordHash, RefusesStoredValuesItDidNotWrite) {
  const std::string stored = hash_password("correct horse battery", 1000);
  const auto last = stored.rfind('$');
  std::string tampered = stored;
  // Replaces the first character after the last '$', choosing 'B' if it is already 'A' so that the
  // value really changes.
  tampered[last + 1] = tampered[last + 1] == 'A' ? 'B' : 'A';
  // Each value breaks one thing, and the answer must be false, not an exception. For the md5 case,
  // "pbkdf2-sha256" is 13 characters long, so its '$' is at index 13; searching from 14 finds the
  // one after "1000", and the real salt and hash are kept under a wrong scheme name. Others have
  // zero rounds, or a count too large for 32 bits.
  for (const std::string& bad :
       {std::string(), std::string("plain text"), tampered,
        "md5$1000$" + stored.substr(stored.find('$', 14) + 1),
        std::string("pbkdf2-sha256$0$AAAA$AAAA"), std::string("pbkdf2-sha256$99999999999$A$A"),
        std::string("pbkdf2-sha256$1000$!!$!!")}) {
    EXPECT_FALSE(password_matches("correct horse battery", bad)) << bad;
  }
}

TEST(Base32, FollowsTheRfcExamplesBothWays) {
  // The encoder leaves out the '=' padding: "f" gives "MY" where the RFC writes "MY======".
  const std::vector<std::pair<std::string, std::string>> cases = {{"", ""},
                                                                  {"f", "MY"},
                                                                  {"fo", "MZXQ"},
                                                                  {"foo", "MZXW6"},
                                                                  {"foob", "MZXW6YQ"},
                                                                  {"fooba", "MZXW6YTB"},
                                                                  {"foobar", "MZXW6YTBOI"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base32_encode(plain), encoded);
    EXPECT_EQ(base32_decode(encoded), plain);
  }
  EXPECT_EQ(base32_decode("mzxw6ytboi"), "foobar") << "people type keys in lower case";
  // Spaces and padding are skipped when decoding.
  EXPECT_EQ(base32_decode("MZXW 6YTB OI======"), "foobar");
  // The Base32 alphabet has no '1', so the whole text is refused instead of decoded in part.
  EXPECT_EQ(base32_decode("MZXW1"), std::nullopt);
}

TEST(Totp, GivesTheRfc6238CodesForSha1) {
  // These are the raw 20 key bytes, not Base32 text.
  const std::string key = "12345678901234567890";
  // The RFC's eight-digit values, cut to the six digits authenticator apps show.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {59, "287082"},         {1111111109, "081804"}, {1111111111, "050471"},
      {1234567890, "005924"}, {2000000000, "279037"}, {20000000000, "353130"}};
  for (const auto& [seconds, code] : cases) {
    // The last time lies beyond what the clock type holds, so steps are counted here.
    EXPECT_EQ(totp_code(key, seconds / kTotpStepSeconds), code) << seconds;
  }
  // Steps last 30 seconds and round down: 59 / 30 gives 1. The second time is the last second of
  // its step, as 37037036 * 30 + 29 = 1111111109.
  EXPECT_EQ(totp_step(at_unix(59)), 1);
  EXPECT_EQ(totp_step(at_unix(1111111109)), 37037036);
}

TEST(Totp, AcceptsOneStepEitherSideAndNothingFurther) {
  const std::string key = "12345678901234567890";
  const auto now = at_unix(1111111111);
  const std::int64_t step = totp_step(now);
  for (const std::int64_t offset : {-1, 0, 1}) {
    // The result is the step that matched, not a plain yes, so a caller can tell which step a code
    // belongs to. Here now lies in step 37037037, so 37037036 to 37037038 are accepted.
    EXPECT_EQ(matching_totp_step(key, totp_code(key, step + offset), now), step + offset);
  }
  for (const std::int64_t offset : {-3, -2, 2, 3}) {
    EXPECT_EQ(matching_totp_step(key, totp_code(key, step + offset), now), std::nullopt);
  }
  // The last entry is the right code for this moment, "050471", with a space in place of its
  // leading zero. Reading the code as a number would wrongly accept it.
  for (const std::string bad : {"", "12345", "1234567", "12a456", " 50471"}) {
    EXPECT_EQ(matching_totp_step(key, bad, now), std::nullopt) << bad;
  }
}

TEST(Totp, NamesTheKeyIssuerAndAccountInTheAppAddress) {
  // Spaces are percent-encoded. The digits and period in the address must agree with what
  // totp_code uses, or an app would show codes that don't match.
  EXPECT_EQ(otpauth_uri("ZAVO ONE", "aroha@kowhai.co.nz", "MZXW6YTBOI"),
            "otpauth://totp/ZAVO%20ONE:aroha@kowhai.co.nz?secret=MZXW6YTBOI&issuer=ZAVO%20ONE"
            "&algorithm=SHA1&digits=6&period=30");
}

TEST(Pkce, ChecksTheRfc7636Example) {
  const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  EXPECT_TRUE(pkce_verifier_matches(verifier, "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
  // Only the last character differs, and only in spare bits: 43 characters carry 258 bits for a
  // 256-bit hash. A lenient decoder would read both texts as the same hash, so this also checks
  // that the exact text counts.
  EXPECT_FALSE(pkce_verifier_matches(verifier, "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cN"));
  EXPECT_FALSE(pkce_verifier_matches(verifier, verifier)) << "the plain method is not taken";
  EXPECT_FALSE(pkce_verifier_matches("short", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(SecretBox, OpensOnlyWhatItSealedUnchanged) {
  const store::SecretBox box("one key for the tests, long enough");
  const std::string sealed = box.seal("12345678901234567890");
  EXPECT_EQ(sealed.find("1234567890"), std::string::npos);
  EXPECT_EQ(box.open(sealed), "12345678901234567890");
  EXPECT_NE(sealed, box.seal("12345678901234567890")) << "each seal has its own nonce";

  std::string tampered = sealed;
  // Changing one character in the middle must make open fail outright, not return altered text.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_EQ(box.open(tampered), std::nullopt);
  // A box with another key gets nothing, not garbled text.
  EXPECT_EQ(store::SecretBox("another key").open(sealed), std::nullopt);
  EXPECT_EQ(box.open("not sealed"), std::nullopt);
  EXPECT_EQ(box.open(""), std::nullopt);
}

}  // namespace
}  // namespace zavo::auth_service
