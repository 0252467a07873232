/*
 * Checks which sign-in addresses allowed() accepts for a given auth domain. A table pairs each
 * address with the expected answer, and one parameterised test runs every row against the same
 * domain. A separate test passes another domain to show that the answer follows the argument.
 */
#include "core/auth_address.hpp"

#include <gtest/gtest.h>

#include <string>

#include "escaped_text.hpp"

namespace zavo::core {
namespace {

// Written without a leading dot. The evilsupabase.co row must fail, so allowed() itself has to
// insist on the dot before the domain.
constexpr std::string_view AUTH_DOMAIN = "supabase.co";

struct AddressCase {
  std::string address;
  bool allowed;
};

// GoogleTest finds this function through the namespace of AddressCase, so it must stay beside the
// type. Without it a row would be printed as raw bytes; escaping keeps characters such as the tab
// in one row visible.
void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << test::escaped(c.address);
}

class SignInAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(SignInAddress, IsAllowedOnlyWhenEveryRuleHolds) {
  EXPECT_EQ(allowed(GetParam().address, AUTH_DOMAIN), GetParam().allowed) << GetParam().address;
}

// The redirect address is percent-encoded, so its colons and slashes stay inside one query value.
// The table's second row drops everything but the provider and still passes, so the other
// parameters are not required.
const std::string GOOD =
    "https://abcd.supabase.co/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1"
    "%3A47801%2F&code_challenge=xyz&code_challenge_method=s256";

// The path must be followed directly by "?": "authorize#provider=google" contains the provider
// text yet fails, as does "authorize/?provider=google". Comparison is case-sensitive throughout,
// as the rows with HTTPS, SUPABASE and Google show. A port is refused even when it is 443, the
// default for https, and a user name is refused even when the host after the "@" lies under the
// domain. The bare domain fails too, because nothing, not even a dot, stands before it.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInAddress,
    testing::Values(
        AddressCase{GOOD, true},
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize?provider=google", true},
        AddressCase{"https://a.b.supabase.co/auth/v1/authorize?x=1&provider=google", true},
        // "provider=google" may stand anywhere in the address, even outside the query.
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize?provider=github#provider=google",
                    true},
        AddressCase{"https://abcd-1.x2.supabase.co/auth/v1/authorize?provider=google", true},
        // A host that is only the suffix is as long as it and passes.
        AddressCase{"https://.supabase.co/auth/v1/authorize?provider=google", true},
        AddressCase{"http://abcd.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"HTTPS://abcd.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://user@abcd.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://abcd.supabase.co@evil.supabase.co/auth/v1/authorize?provider=google",
                    false},
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize", false},
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize#provider=google", false},
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize/?provider=google", false},
        AddressCase{"https://abcd.supabase.co/auth/v1/token?provider=google", false},
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize?provider=github", false},
        AddressCase{"https://abcd.supabase.co/auth/v1/authorize?provider=Google", false},
        AddressCase{"https://abcd.supabase.co:443/auth/v1/authorize?provider=google", false},
        AddressCase{"https://abcd.SUPABASE.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://evilsupabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://abcd.supabase.co.evil.example/auth/v1/authorize?provider=google",
                    false},
        AddressCase{"https://abcd.supabase.co?provider=google", false},
        // Browsers end the host at the first "\", "?" or "#": these open evil.example.
        AddressCase{R"(https://evil.example\.supabase.co/auth/v1/authorize?provider=google)",
                    false},
        AddressCase{"https://evil.example?.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://evil.example#.supabase.co/auth/v1/authorize?provider=google", false},
        // Other parsers read a user name before the "@" here, and evil.example as the host.
        AddressCase{R"(https://abcd.supabase.co\@evil.example/auth/v1/authorize?provider=google)",
                    false},
        // "\" is a path separator to browsers, but only "/" may end the host.
        AddressCase{R"(https://abcd.supabase.co\auth/v1/authorize?provider=google)", false},
        AddressCase{"https://abcd.supabase.co#/auth/v1/authorize?provider=google", false},
        // Escapes, ports and white space in the host.
        AddressCase{"https://evil.example%2F.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://evil.example%5C.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://ab%63d.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://evil.example:443.supabase.co/auth/v1/authorize?provider=google",
                    false},
        AddressCase{"https://abcd.supabase.co:/auth/v1/authorize?provider=google", false},
        AddressCase{"https://evil.example .supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://abcd.supa\tbase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://[::1].supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https:///abcd.supabase.co/auth/v1/authorize?provider=google", false},
        AddressCase{"https://abcd.supabase.co", false}, AddressCase{"https://", false},
        AddressCase{"", false}));

// A plain TEST may share the name because the parameterised suite is registered as
// Table/SignInAddress. With "example.test" as the domain, auth.example.test passes, while GOOD,
// accepted in the table, now fails because its host ends in the other domain; a domain fixed
// inside allowed() would break both checks.
TEST(SignInAddress, UsesTheConfiguredDomain) {
  EXPECT_TRUE(
      allowed("https://auth.example.test/auth/v1/authorize?provider=google", "example.test"));
  EXPECT_FALSE(allowed(GOOD, "example.test"));
}

}  // namespace
}  // namespace zavo::core
