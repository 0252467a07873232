/*
 * Checks two text helpers against fixed tables: decode_lossy, which turns arbitrary bytes into
 * valid UTF-8, and is_white_space, which classifies single code points. The decoding rows run
 * through a parameterised fixture, while the white space test loops over members of the set and
 * then over their near neighbours.
 */
#include "core/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

#include "escaped_text.hpp"

namespace zavo::core {
namespace {

struct LossyCase {
  std::string bytes;
  std::string text;
};

void PrintTo(const LossyCase& c, std::ostream* out) {
  *out << test::escaped(c.bytes);
}

class LossyDecoding : public testing::TestWithParam<LossyCase> {};

TEST_P(LossyDecoding, ReplacesEachMaximalInvalidPartByOneReplacementCharacter) {
  EXPECT_EQ(decode_lossy(GetParam().bytes), GetParam().text)
      << testing::PrintToString(GetParam().bytes);
}

// A macro rather than a constant, so that it joins neighbouring literals: "a" R "b" is one string.
#define R "\xEF\xBF\xBD"

// A cut-off but valid start such as F0 9F 98 gives one replacement. E0 80 80 gives three, because
// 80 cannot follow E0 and so each byte stands alone.
INSTANTIATE_TEST_SUITE_P(
    Table, LossyDecoding,
    testing::Values(LossyCase{"", ""}, LossyCase{"GET /?code=1", "GET /?code=1"},
                    LossyCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                              "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                    LossyCase{"a\xFF"
                              "b",
                              "a" R "b"},
                    LossyCase{"\x80\x80", R R}, LossyCase{"\xC0\xAF", R R},
                    LossyCase{"\xE0\x80\x80", R R R}, LossyCase{"\xED\xA0\x80", R R R},
                    LossyCase{"\xF4\x90\x80\x80", R R R R}, LossyCase{"\xF0\x9F\x98", R},
                    LossyCase{"\xF0\x9F\x98x", R "x"}, LossyCase{"\xE2\x82", R},
                    LossyCase{"\xC2", R}, LossyCase{std::string("\0a", 2), std::string("\0a", 2)}));

#undef R

TEST(WhiteSpace, MatchesTheUnicodeProperty) {
  for (const char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005,
                           0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
  // Mostly code points just outside a white space range, such as 0x84 and 0x86 around 0x85, to
  // catch a bound that is off by one.
  for (const char32_t c :
       {0x00,   0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,   0x180E, 0x1FFF,
        0x200B, 0x200C, 0x2027, 0x202A, 0x202E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0xFFFD}) {
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace zavo::core
