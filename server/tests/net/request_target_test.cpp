/*
 * Checks how a request target is split into a path, raw query text and decoded parameters, and
 * which targets are refused as a whole. Both suites are driven by tables of inputs to
 * decode_target(), which yields a value or nothing. A last test calls percent_decode() directly
 * for the one choice its caller makes, whether a plus means a space.
 */
#include "net/request_target.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zavo::net {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The parameters are an ordered list of pairs, not a map, so repeated names and their order are
// part of what is compared.
struct TargetCase {
  std::string target;
  std::string path;
  std::string query;
  Params params;
};

class DecodesTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(DecodesTarget, IntoPathQueryAndParameters) {
  const auto& expected = GetParam();
  const auto decoded = decode_target(expected.target);
  // Must be an ASSERT: the lines below read through the optional, which is not allowed when it is
  // empty.
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->path, expected.path);
  EXPECT_EQ(decoded->query, expected.query);
  EXPECT_EQ(decoded->params, expected.params);
}

// In the long query, "q=a+b%2Bc" gives "a b+c", the piece between the two ampersands is skipped,
// "flag" gets an empty value, and "x=1=2" is split at its first equals sign only. Names are
// decoded like values, so "na%6De" becomes "name", and both tags are kept in order.
INSTANTIATE_TEST_SUITE_P(
    Targets, DecodesTarget,
    ::testing::Values(TargetCase{"/", "/", "", {}},
                      TargetCase{"/v1/quen/calls?outcome=booked",
                                 "/v1/quen/calls",
                                 "outcome=booked",
                                 {{"outcome", "booked"}}},
                      // Escapes decode in the path, '+' does not: it is a space only in query text.
                      TargetCase{"/a%20b/c%2fd+e", "/a b/c/d+e", "", {}},
                      TargetCase{"/caf%C3%A9", "/caf\xC3\xA9", "", {}},
                      TargetCase{"/s?q=a+b%2Bc&empty=&flag&&x=1=2",
                                 "/s",
                                 "q=a+b%2Bc&empty=&flag&&x=1=2",
                                 {{"q", "a b+c"}, {"empty", ""}, {"flag", ""}, {"x", "1=2"}}},
                      TargetCase{"/s?tag=a&tag=b&na%6De=v",
                                 "/s",
                                 "tag=a&tag=b&na%6De=v",
                                 {{"tag", "a"}, {"tag", "b"}, {"name", "v"}}},
                      TargetCase{"/s?", "/s", "", {}},
                      // Only the first '?' starts the query.
                      TargetCase{"/s?a=?", "/s", "a=?", {{"a", "?"}}}));

class RefusesTarget : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusesTarget, AsUnreadable) {
  EXPECT_FALSE(decode_target(GetParam()).has_value());
}

// Escapes that are cut short, not hexadecimal or stand for NUL are refused in the path and in the
// query alike. Raw bytes C3 A9 are refused here, although the same bytes written as escapes are
// accepted above.
INSTANTIATE_TEST_SUITE_P(Targets, RefusesTarget,
                         ::testing::Values("", "*", "v1/calls", "http://example.com/", "/a b",
                                           "/a\tb", "/%", "/%2", "/%zz", "/%g0", "/a%00b",
                                           "/s?q=%00", "/s?q=%4", "/s?%zz=1", "/page#part",
                                           "/caf\xC3\xA9", "/\x7f"));

TEST(PercentDecode, TurnsPlusIntoASpaceOnlyWhenAsked) {
  // The escaped plus stays a plus in both modes. Replacing pluses after decoding would wrongly
  // turn "a+b%2B" into "a b" with a second space at its end.
  EXPECT_EQ(percent_decode("a+b%2B", true), "a b+");
  EXPECT_EQ(percent_decode("a+b%2B", false), "a+b+");
}

}  // namespace
}  // namespace zavo::net
