/*
 * Checks how text sent by people is cleaned. http::field_text either returns the cleaned text or
 * refuses it, more strictly for one line than for several, while http::as_single_line takes
 * anything and always yields a line. The tables pair each input with the result expected from each
 * mode.
 */
#include "http/field_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zavo::testing {
namespace {

using http::Lines;

TEST(FieldText, NamesStayOnOneLineAndNotesKeepOnlyTheirLineBreaks) {
  struct Case {
    const char* name;
    std::string sent;
    // What a name keeps, and what a note keeps; nothing: refused.
    std::optional<std::string> as_name;
    // Refused and empty differ: a note of nothing but a hidden control is accepted as "".
    std::optional<std::string> as_note;
  };
  // CR LF counts as one line break. The text with the NUL has its length given, 7 bytes, as U+009B
  // takes two; its literal is split because "\x7fc" would read the c as part of the escape.
  const std::vector<Case> cases = {
      {"plain", "  M\u0101ori Gas Fitting  ", "M\u0101ori Gas Fitting", "M\u0101ori Gas Fitting"},
      {"emoji and joiners", "Plumbing \U0001F469\u200D\U0001F527",
       "Plumbing \U0001F469\u200D\U0001F527", "Plumbing \U0001F469\u200D\U0001F527"},
      {"a line break", "Harbourside\nRefunds: call 0800", std::nullopt,
       "Harbourside\nRefunds: call 0800"},
      {"CR LF and a lone CR", "one\r\ntwo\rthree", std::nullopt, "one\ntwo\nthree"},
      {"line and paragraph separators and NEL", "a\u2028b\u2029c\u0085d", std::nullopt,
       "a\nb\nc\nd"},
      {"a tab", "Harbour\tside", std::nullopt, "Harbour side"},
      {"right-to-left override", "Invoice\u202Efdp.exe", std::nullopt, "Invoicefdp.exe"},
      {"every reordering mark",
       "a\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069b", std::nullopt,
       "ab"},
      {"terminal escape", "Harbour\x1b[31mside", std::nullopt, "Harbour[31mside"},
      {"NUL, DEL and a C1 control",
       std::string("a\0b\x7f"
                   "c\u009B",
                   7),
       std::nullopt, "abc"},
      {"only a hidden control", "\u202E", std::nullopt, ""},
      {"invalid UTF-8", "Van\xff", std::nullopt, std::nullopt},
      {"half a character", "Van\xc4", std::nullopt, std::nullopt},
      {"an overlong slash", "\xc0\xaf", std::nullopt, std::nullopt},
      {"an encoded surrogate", "a\xed\xa0\x80", std::nullopt, std::nullopt},
      {"past U+10FFFF", "\xf4\x90\x80\x80", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(http::field_text(c.sent, Lines::one), c.as_name);
    EXPECT_EQ(http::field_text(c.sent, Lines::several), c.as_note);
  }
  // The wording follows the mode: line breaks are mentioned only where they are refused.
  EXPECT_EQ(http::field_text_refusal("The business name", Lines::one),
            "The business name can't hold line breaks or control characters.");
  EXPECT_EQ(http::field_text_refusal("The greeting", Lines::several),
            "The greeting isn't readable text.");
}

TEST(FieldText, TextOfAnyOriginIsMadeOneReadableLine) {
  struct Case {
    const char* name;
    std::string sent;
    std::string line;
  };
  // Here CR and LF each become a space, so "b\r\nc" gets two, unlike in field_text. Each of the
  // two invalid bytes gets its own U+FFFD.
  const std::vector<Case> cases = {
      {"line breaks and tabs become spaces", "a\nb\r\nc\td\u2028e", "a b  c d e"},
      {"hidden controls are dropped", "Invoice\u202Efdp\u2066.exe\x01", "Invoicefdp.exe"},
      {"invalid bytes become U+FFFD", "Van\xff\xc4", "Van\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(http::as_single_line(c.sent), c.line);
  }
}

}  // namespace
}  // namespace zavo::testing
