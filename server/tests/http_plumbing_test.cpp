/*
 * Checks the small pure helpers of the HTTP layer without starting a server: origin matching,
 * header decoding, JSON body reading, sentence joining and request log lines. Most tests are
 * tables of input and expected output, with the input printed on failure, so a new edge case is
 * usually one more row. Text limits are checked in characters rather than bytes, which is why many
 * rows use letters outside ASCII.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "http/cors.h"
#include "http/header_text.h"
#include "http/json_body.h"
#include "http/mid_sentence.h"
#include "http/request_log.h"

namespace zavo::http {
namespace {

TEST(ConsoleOrigin, AcceptsTheAppAndTheNamedWebOriginsOnly) {
  const std::vector<std::string> web = {"http://127.0.0.1:5173", "http://localhost:4173",
                                        "https://console.example"};
  struct Case {
    const char* origin;
    bool allowed;
  };
  // The whole origin has to match, ignoring case. With 5173 listed, ports 517 and 51730 both fail,
  // so neither a shorter nor a longer port slips through; a trailing slash, another scheme or a
  // listed host used as a prefix of a longer one fails too.
  const Case cases[] = {
      {"appshell://localhost", true},
      {"https://appshell.localhost", true},
      {"http://127.0.0.1:5173", true},
      {"http://localhost:4173", true},
      {"HTTP://LOCALHOST:4173", true},
      {"https://console.example", true},
      {"http://localhost:41234", false},
      {"http://localhost", false},
      {"http://127.0.0.1:4173", false},
      {"http://127.0.0.1:51730", false},
      {"http://127.0.0.1:517", false},
      {"http://127.0.0.1:5173/", false},
      {"https://127.0.0.1:5173", false},
      {"http://console.example", false},
      {"https://console.example.evil.example", false},
      {"http://127.0.0.1.evil.example", false},
      {"http://[::1]:5173", false},
      {"appshell://localhost.evil", false},
      {"null", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_console_origin(web, c.origin), c.allowed) << c.origin;
  }
  // The app's own origins do not depend on the configured list, so an empty list still admits
  // them.
  EXPECT_TRUE(is_console_origin({}, "appshell://localhost")) << "the desktop shell always may";
  // The narrower check answers for web origins alone and says no to the app, even with the same
  // list.
  EXPECT_FALSE(is_web_console_origin(web, "appshell://localhost"));
}

TEST(HeaderText, DecodesPercentEncodedUtf8AndCutsToCharacters) {
  struct Case {
    const char* raw;
    std::size_t max;
    const char* expected;
  };
  // An invalid sequence leaves the text as it came instead of failing or dropping bytes. The limit
  // applies after decoding: K%C5%8Dwhai cut to 2 gives K and ō, which is three bytes, since %C5%8D
  // decodes to one character. A limit of 0 gives empty text.
  const Case cases[] = {
      {"plain label.png", 120, "plain label.png"},
      {"K%C5%8Dwhai%20van.jpg", 120, "Kōwhai van.jpg"},
      {"100% sure", 120, "100% sure"},  // not an encoding: kept as sent
      {"%ZZ", 120, "%ZZ"},
      {"%C5", 120, "%C5"},       // half a character
      {"K%C5%8Dwhai", 2, "Kō"},  // cut by characters, not bytes
      {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_header_text(c.raw, c.max), c.expected) << c.raw;
  }
}

TEST(JsonBody, AcceptsObjectsAndEmptyBodiesOnly) {
  // The result holds either the parsed JSON or a Reply ready to send back. An empty body takes the
  // first path, so a request that needs no fields may leave it out.
  EXPECT_TRUE(std::holds_alternative<nlohmann::json>(parse_json_object("")));
  EXPECT_TRUE(std::holds_alternative<nlohmann::json>(parse_json_object(" {\"a\":1} ")));
  // Valid JSON is not enough: the array, the string and the number parse, but are refused because
  // they are not objects.
  for (const char* bad : {"{", "[1,2]", "\"text\"", "42", "{\"a\":}", "nul"}) {
    const auto parsed = parse_json_object(bad);
    // Must stop the test on a mismatch, because std::get on the wrong alternative throws.
    ASSERT_TRUE(std::holds_alternative<Reply>(parsed)) << bad;
    EXPECT_EQ(std::get<Reply>(parsed).status, 400) << bad;
  }
}

TEST(JsonBody, RequiredTextIsTrimmedAndMeasuredInCharacters) {
  const nlohmann::json body = {{"name", "  Kōwhai  "}, {"number", 7}};
  BodyFields fields(body);
  // Trimmed, the name has 6 characters but 7 bytes, so a maximum of 6 accepts it only when spaces
  // are removed first and characters are counted.
  EXPECT_EQ(fields.required_text("name", "The name", 2, 6), "Kōwhai");
  EXPECT_FALSE(fields.problem());
  // The return value is ignored on purpose: a wrong type is remembered in the BodyFields, and the
  // caller asks problem() afterwards.
  fields.text("number");
  ASSERT_TRUE(fields.problem());
  EXPECT_EQ(fields.problem()->body["message"], "The field number must be text.");

  BodyFields short_name(nlohmann::json{{"name", " K "}});
  // Untrimmed, this is 3 characters and would pass the minimum of 2; trimmed, it is 1 and fails.
  // The label given here opens the message.
  short_name.required_text("name", "The business name", 2, 100);
  ASSERT_TRUE(short_name.problem());
  EXPECT_EQ(short_name.problem()->body["message"],
            "The business name needs at least 2 characters.");
}

TEST(MidSentence, LowersAnOrdinaryFirstWordOnly) {
  const struct {
    std::string_view phrase;
    std::string_view carried_on;
  } cases[] = {
      {"Blocked drain at the back", "blocked drain at the back"},
      {"ACC claim for a rugby knee injury", "ACC claim for a rugby knee injury"},
      {"I think the cylinder is leaking", "I think the cylinder is leaking"},
      {"GST invoice for the job", "GST invoice for the job"},
      {"already lower case", "already lower case"},
      {"A", "A"},
      {"", ""},
      {"Ōtaki job", "Ōtaki job"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(http::mid_sentence(c.phrase), c.carried_on) << c.phrase;
  }
}

TEST(RequestLog, NamesMethodPathStatusAndTimeOnly) {
  // 1520 microseconds is 1.52 ms, shown with one decimal. Without a duration the line simply ends
  // after the status.
  EXPECT_EQ(format_request_line("GET", "/v1/today", 200, std::chrono::microseconds(1520)),
            "GET /v1/today 200 1.5 ms");
  EXPECT_EQ(format_request_line("POST", "/v1/dev/login", 413, std::nullopt),
            "POST /v1/dev/login 413");
}

TEST(RequestLog, OutsideTextCannotAddLinesOrTalkToTheTerminal) {
  struct Case {
    // A view rather than a C string, so that a path can contain a zero byte; that row gives its
    // length, 9, explicitly.
    std::string_view path;
    std::string_view logged;
  };
  // Bytes outside printable ASCII become \x and two hex digits, so é, two bytes in UTF-8, gives
  // two escapes. The backslash is escaped as well: otherwise a path that spells out \x0a would
  // look the same in the log as one with a real newline.
  const Case cases[] = {
      {"/v1/today", "/v1/today"},
      {"/v1/brand/photos/ph_1-a_b.png", "/v1/brand/photos/ph_1-a_b.png"},
      {"/a b~!$&'()*+,;=:@", "/a b~!$&'()*+,;=:@"},
      {"/x\r\nGET /v1/admin 200", "/x\\x0d\\x0aGET /v1/admin 200"},
      {"/x\n", "/x\\x0a"},
      {"/\x1b[2J\x1b]0;title\x07", "/\\x1b[2J\\x1b]0;title\\x07"},
      {std::string_view("/nul\0byte", 9), "/nul\\x00byte"},
      {"/\x7f", "/\\x7f"},
      {"/caf\xc3\xa9", "/caf\\xc3\\xa9"},
      {"/back\\slash", "/back\\x5cslash"},
      {"/\\x0a", "/\\x5cx0a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log_text(c.path), c.logged) << c.logged;
    EXPECT_EQ(format_request_line("GET", c.path, 404, std::nullopt),
              "GET " + std::string(c.logged) + " 404");
  }
  // The method comes from the client too, so it gets the same escaping as the path.
  EXPECT_EQ(format_request_line("GE\nT", "/", 400, std::nullopt), "GE\\x0aT / 400");
}

}  // namespace
}  // namespace zavo::http
