/*
 * Feeds raw request text to request_target and compares the word it finds with the expected one.
 * Each row pairs an input with its target, and an empty optional means the text yields none. The
 * parameterised fixture runs one test body over the whole table, so a new rule needs just a new
 * row.
 */
#include "core/request_target.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "escaped_text.hpp"

namespace zavo::core {
namespace {

struct TargetCase {
  std::string text;
  std::optional<std::string> target;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TargetCase. Escaping keeps the control bytes and NULs of the rows readable in test output.
void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << test::escaped(c.text);
}

class RequestTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(RequestTarget, IsTheSecondWordOfAGetLine) {
  const std::optional<std::string_view> target = request_target(GetParam().text);
  // The view is copied into an owning string so that both sides have the same optional type.
  EXPECT_EQ(target ? std::optional<std::string>(*target) : std::nullopt, GetParam().target)
      << testing::PrintToString(GetParam().text);
}

// "GET\r\n/x" has no target because the first line ends before a second word. The last row passes
// its length, 17, since a plain literal would stop at the NUL after "GET /a".
INSTANTIATE_TEST_SUITE_P(
    Table, RequestTarget,
    testing::Values(
        TargetCase{"GET /?code=abc HTTP/1.1\r\nHost: 127.0.0.1:47801\r\n\r\n", "/?code=abc"},
        TargetCase{"GET /?code=abc HTTP/1.1\nHost: 127.0.0.1:47801\n\n", "/?code=abc"},
        TargetCase{"GET /?code=abc HTTP/1.1", "/?code=abc"},
        TargetCase{"GET /?code=abc", "/?code=abc"}, TargetCase{"GET /?code=abc\r\n", "/?code=abc"},
        TargetCase{"GET /favicon.ico HTTP/1.1\r\n", "/favicon.ico"},
        // White space runs of any Unicode kind separate the words.
        TargetCase{"  GET \t /x   HTTP/1.1\r\n", "/x"}, TargetCase{"GET\xC2\xA0/x HTTP/1.1", "/x"},
        TargetCase{"GET\xE3\x80\x80/x", "/x"}, TargetCase{"GET /a\rb HTTP/1.1", "/a"},
        // Only one carriage return before the line feed is dropped; another one separates.
        TargetCase{"GET /x\r\r\n", "/x"}, TargetCase{"GET\r\n/x", std::nullopt},
        TargetCase{"GET", std::nullopt}, TargetCase{"GET\r\n", std::nullopt},
        TargetCase{"GET   \r\n", std::nullopt}, TargetCase{"", std::nullopt},
        TargetCase{"\r\nGET /x", std::nullopt},
        TargetCase{"POST /?code=abc HTTP/1.1\r\n", std::nullopt},
        TargetCase{"get /?code=abc HTTP/1.1\r\n", std::nullopt},
        TargetCase{"GETX /?code=abc HTTP/1.1\r\n", std::nullopt},
        TargetCase{"HEAD /?code=abc HTTP/1.1\r\n", std::nullopt},
        // Not-white bytes such as U+FFFD or NUL stay inside words.
        TargetCase{"GET /\xEF\xBF\xBD?code=1 HTTP/1.1", "/\xEF\xBF\xBD?code=1"},
        TargetCase{std::string("GET /a\0b HTTP/1.1", 17), std::string("/a\0b", 4)}));

}  // namespace
}  // namespace zavo::core
