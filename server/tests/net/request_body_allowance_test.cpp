// A request's body limit chosen from its head: the default for most requests, more for those the
// application allows, refused before the body is kept, with the application's own sentence and
// fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "net/reply_maker.h"
#include "net/request_parser.h"

namespace zavo::net {
namespace {

// Worded unlike the parser's own 413, so a test can tell which of the two it got.
constexpr Refusal kPictureTooLarge{413, "That picture is larger than 300 bytes."};
constexpr Refusal kSignInFirst{401, "Sign in first."};

// 100 bytes for any body; 300 for POST /pictures, whose refusal names the origin it saw.
Limits limits_asked(std::vector<std::string>& asked) {
  Limits limits;
  limits.max_body_bytes = 100;
  // Each call is written to asked, so tests can check whether and how often the parser consulted
  // it. The list is captured by reference and has to outlive the parser.
  limits.body_allowance = [&asked](const Request& head) {
    asked.push_back(head.method + " " + head.path);
    BodyAllowance allowance{100};
    if (head.method == "POST" && head.path == "/pictures") {
      allowance = {300, kPictureTooLarge, {}};
    }
    // Set after the assignment for pictures, which replaces the allowance whole and would wipe
    // fields set earlier.
    if (const auto origin = head.header("Origin")) {
      allowance.refusal_fields.set("Access-Control-Allow-Origin", std::string(*origin));
    }
    return allowance;
  };
  return limits;
}

// Without its body the request is only a head, so a refusal of it proves that the declared length
// alone was enough.
std::string with_length(std::string_view target, std::size_t length, bool send_body) {
  return "POST " + std::string(target) +
         " HTTP/1.1\r\nHost: a\r\nOrigin: http://localhost:5173\r\nContent-Length: " +
         std::to_string(length) + "\r\n\r\n" + (send_body ? std::string(length, 'x') : "");
}

// Sizes go out in hex, 60 as 3c, and the closing zero chunk completes the body. There is no
// Origin, so the allowance sets no field for these.
std::string chunked(std::string_view target, const std::vector<std::size_t>& chunks) {
  std::string text =
      "POST " + std::string(target) + " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const auto size : chunks) {
    char line[32];
    std::snprintf(line, sizeof line, "%zx\r\n", size);
    text += line + std::string(size, 'x') + "\r\n";
  }
  return text + "0\r\n\r\n";
}

// "body N" for a request, "refused STATUS SENTENCE" for a refusal.
std::string outcome(const ParseStep& step) {
  if (const auto* refusal = std::get_if<Refusal>(&step)) {
    return "refused " + std::to_string(refusal->status) + " " + std::string(refusal->sentence);
  }
  if (const auto* request = std::get_if<Request>(&step)) {
    return "body " + std::to_string(request->body.size());
  }
  return "waiting";
}

// Checks the edges of each limit. 100 bytes pass unasked, while 101 ask and fail; a picture passes
// at 300 and fails at 301. In chunks, 60 + 60 = 120 crosses the default and asks, and that answer
// also covers 180 and 240, so asked holds one entry.
TEST(BodyAllowance, LargerBodiesOnlyWhereTheApplicationAllowsThem) {
  const std::string default_refusal = "refused 413 That request is too large.";
  const std::string picture_refusal = "refused 413 That picture is larger than 300 bytes.";
  struct Case {
    std::string name;
    std::string input;
    std::string expected;
    std::vector<std::string> asked;
  };
  const std::vector<Case> cases = {
      {"small body, nobody asked", with_length("/notes", 100, true), "body 100", {}},
      {"large body elsewhere", with_length("/notes", 101, true), default_refusal, {"POST /notes"}},
      {"large picture", with_length("/pictures", 300, true), "body 300", {"POST /pictures"}},
      {"picture over its allowance, refused at the head",
       with_length("/pictures", 301, false),
       picture_refusal,
       {"POST /pictures"}},
      {"chunks within the default", chunked("/pictures", {60, 40}), "body 100", {}},
      {"chunks past the default, asked once",
       chunked("/pictures", {60, 60, 60, 60}),
       "body 240",
       {"POST /pictures"}},
      {"chunks past the allowance",
       chunked("/pictures", {200, 101}),
       picture_refusal,
       {"POST /pictures"}},
      {"chunks past the default elsewhere",
       chunked("/notes", {60, 41}),
       default_refusal,
       {"POST /notes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    RequestParser parser(limits_asked(asked));
    parser.feed(c.input);
    EXPECT_EQ(outcome(parser.next()), c.expected);
    EXPECT_EQ(asked, c.asked);
  }
}

// The 300 bytes allowed to the first request must not carry over: the second, already in the same
// input, is measured against 100 again, asks for itself and fails at 250.
TEST(BodyAllowance, EachRequestOnAConnectionIsJudgedAfresh) {
  std::vector<std::string> asked;
  RequestParser parser(limits_asked(asked));
  parser.feed(with_length("/pictures", 250, true) + with_length("/notes", 250, true));
  EXPECT_EQ(outcome(parser.next()), "body 250");
  EXPECT_EQ(outcome(parser.next()), "refused 413 That request is too large.");
  EXPECT_EQ(asked, (std::vector<std::string>{"POST /pictures", "POST /notes"}));
}

TEST(BodyAllowance, TheRefusalCarriesTheAllowancesFields) {
  std::vector<std::string> asked;
  RequestParser parser(limits_asked(asked));
  parser.feed(with_length("/pictures", 5000, false));
  ASSERT_EQ(outcome(parser.next()), "refused 413 That picture is larger than 300 bytes.");
  const ReplyMaker maker([](const Request&, Response&) {}, {});
  // The second next() gives the same refusal again, as a refused parser stays refused.
  const std::string reply =
      maker.refusal(std::get<Refusal>(parser.next()), parser.refusal_fields());
  EXPECT_NE(reply.find("\r\nAccess-Control-Allow-Origin: http://localhost:5173\r\n"),
            std::string::npos)
      << reply;
  EXPECT_TRUE(reply.ends_with("That picture is larger than 300 bytes.")) << reply;

  // Without a callback the parser falls back on its own limit and sentence, and has no fields to
  // add.
  Limits without_allowance;
  without_allowance.max_body_bytes = 100;
  RequestParser plain(without_allowance);
  plain.feed(with_length("/pictures", 101, false));
  EXPECT_EQ(outcome(plain.next()), "refused 413 That request is too large.");
  EXPECT_TRUE(plain.refusal_fields().empty());
}

TEST(BodyAllowance, ACallerTheHeadRefusesSendsNoBody) {
  std::vector<std::string> asked;
  Limits limits = limits_asked(asked);
  // A copy taken before the member is replaced; a wrapper that went through the replaced member
  // would call itself without end.
  const auto pictures = limits.body_allowance;
  limits.body_allowance = [pictures](const Request& head) {
    BodyAllowance allowance = pictures(head);
    if (head.path == "/pictures" && !head.header("Authorization")) {
      allowance.refused_at_head = kSignInFirst;
    }
    return allowance;
  };
  const std::string signed_in = "Authorization: Bearer t\r\n";
  // Each piece brings its own CRLF, so the last one added here is the empty line that ends the
  // head.
  const auto head_of = [](std::string_view fields, std::string_view framing) {
    return "POST /pictures HTTP/1.1\r\nHost: a\r\nOrigin: http://localhost:5173\r\n" +
           std::string(fields) + std::string(framing) + "\r\n";
  };
  struct Case {
    std::string name;
    std::string input;
    std::string expected;
  };
  // Being asked is what brings the 401: 5 bytes are under the default, nobody asks, and the body
  // is read without Authorization. For chunks, 64 is hex for 100, which just fills the default;
  // the next size line makes it 101 and is refused before its byte arrives. At 5000 bytes both
  // refusals apply and 401 comes first.
  const std::vector<Case> cases = {
      {"a large body, refused with only its head in", head_of("", "Content-Length: 250\r\n"),
       "refused 401 Sign in first."},
      {"a body over the allowance, refused for the caller first",
       head_of("", "Content-Length: 5000\r\n"), "refused 401 Sign in first."},
      {"a small body is read, for the handler to judge",
       head_of("", "Content-Length: 5\r\n") + "xxxxx", "body 5"},
      {"chunks, refused once past the default",
       head_of("", "Transfer-Encoding: chunked\r\n") + "64\r\n" + std::string(100, 'x') +
           "\r\n1\r\n",
       "refused 401 Sign in first."},
      {"a signed-in caller's large body", head_of(signed_in, "Content-Length: 250\r\n"), "waiting"},
      {"a 100-continue is not sent to a refused caller",
       head_of("Expect: 100-continue\r\n", "Content-Length: 250\r\n"),
       "refused 401 Sign in first."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RequestParser parser(limits);
    parser.feed(c.input);
    EXPECT_EQ(outcome(parser.next()), c.expected);
    if (c.expected.starts_with("refused")) {
      EXPECT_EQ(parser.refusal_fields().find("Access-Control-Allow-Origin"),
                "http://localhost:5173");
      // These 250 bytes would complete the body of the cases that declared 250, so a parser that
      // forgot its refusal would show here.
      parser.feed(std::string(250, 'x'));
      EXPECT_EQ(outcome(parser.next()), c.expected) << "the refusal is for good";
    }
  }
}

}  // namespace
}  // namespace zavo::net
