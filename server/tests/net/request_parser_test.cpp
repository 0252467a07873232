/*
 * Feeds raw request bytes to a RequestParser and checks what next() hands back: a request, a
 * refusal, a due "100 Continue", or a call for more bytes. Most tests go through parse() or
 * parse_one(), which own a parser for one input; the tests about pipelining, mid_request() and
 * repeated refusals hold their own parser, because its state between calls is what they check.
 * describe() turns outcomes into text, so runs over differently split input can be compared as
 * lists. Refused inputs come from one table that serves both the refusal suite and the splitting
 * test, so a case added there is checked in both ways.
 */
#include "net/request_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::net {
namespace {

// Small enough that every limit is easy to reach.
Limits small_limits() {
  // The test inputs are sized against these three numbers, so changing one moves the boundary that
  // several cases aim at. For example, the chunk cases sum to 112, 101 or 128 bytes to pass a body
  // limit of 100.
  Limits limits;
  limits.max_head_bytes = 256;
  limits.max_target_bytes = 64;
  limits.max_body_bytes = 100;
  return limits;
}

// One line with everything the parser decided, so whole runs compare at once.
std::string describe(const ParseStep& step) {
  // The step must hold an outcome. NeedMore matches neither test below and would make std::get
  // throw std::bad_variant_access, which is why parse() filters it out first.
  if (std::holds_alternative<SendContinue>(step)) {
    return "continue";
  }
  if (const auto* refusal = std::get_if<Refusal>(&step)) {
    return "refused " + std::to_string(refusal->status) + " " + std::string(refusal->sentence);
  }
  // All fields go into the text, so a difference in any of them, even the order of headers or
  // parameters, makes two descriptions unequal.
  const auto& request = std::get<Request>(step);
  std::string text = request.method + " " + request.target + " " + request.version +
                     (request.keep_alive ? " keep-alive" : " close") + " path=" + request.path +
                     " query=" + request.query + " params=";
  for (const auto& [name, value] : request.params) {
    text += "[" + name + "=" + value + "]";
  }
  text += " headers=";
  for (const auto& [name, value] : request.headers) {
    text += "[" + name + ": " + value + "]";
  }
  return text + " body=" + request.body;
}

// Wraps the refusal in a ParseStep, so an expected refusal is written by the same code as an
// actual one and the two texts match when status and sentence do.
std::string describe(const Refusal& refusal) {
  return describe(ParseStep(refusal));
}

// Feeds `input` in pieces of `piece` bytes (0: all at once), calling next() after each piece
// until it needs more, as the server does. One description per outcome.
std::vector<std::string> parse(std::string_view input, std::size_t piece,
                               const Limits& limits = small_limits()) {
  // The parser lives for the whole input, so a token cut between two pieces has to be joined from
  // what it kept of the earlier feed.
  RequestParser parser(limits);
  std::vector<std::string> outcomes;
  // An empty input makes the step 0 here, but the loop below then never runs, so it cannot hang
  // and the result is an empty list.
  piece = piece == 0 ? input.size() : piece;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    parser.feed(input.substr(at, piece));
    // One piece can complete several requests, so next() is called until it reports NeedMore
    // rather than once per feed.
    for (ParseStep step = parser.next(); !std::holds_alternative<NeedMore>(step);
         step = parser.next()) {
      outcomes.push_back(describe(step));
      // A refusal is final: next() would give it again on every call, and without this return the
      // inner loop would never end.
      if (std::holds_alternative<Refusal>(step)) {
        return outcomes;
      }
    }
  }
  return outcomes;
}

// Whether "100 Continue" is due depends on whether body bytes came with the head; nothing else may
// depend on how the bytes were split.
std::vector<std::string> without_continues(std::vector<std::string> outcomes) {
  // Removes only the exact text "continue"; requests and refusals keep their order.
  std::erase(outcomes, "continue");
  return outcomes;
}

// Calls next() once, so it suits input whose first outcome is a request. Bytes after that request
// are ignored, and input that first yields a "100 Continue" would count as a failure.
Request parse_one(std::string_view input, const Limits& limits = small_limits()) {
  RequestParser parser(limits);
  parser.feed(input);
  ParseStep step = parser.next();
  if (!std::holds_alternative<Request>(step)) {
    // ADD_FAILURE marks the test as failed without leaving it, so the caller goes on with the
    // empty request returned below and may report further mismatches.
    ADD_FAILURE() << "expected a request, got: " << describe(step);
    return {};
  }
  return std::get<Request>(std::move(step));
}

// Ends with the blank line, so chunks can be appended directly. It must stay above
// kAcceptedInputs, which is built from it during start-up: within one source file such constants
// are initialized in order of definition. Its 58 bytes also count in the trailer case of
// refusal_cases().
const std::string kChunkedHead =
    "POST /up HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";

// The length is text, not a number, so that tests can declare "+3", "0x3" or a value too big for
// any integer. It is not checked against the body, which may be left out to see what the head
// alone causes.
std::string post_with_length(std::string_view length, std::string_view body = "") {
  return "POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::string(length) + "\r\n\r\n" +
         std::string(body);
}

// The field comes without its final CRLF. It may contain a CRLF of its own to add two fields, and
// since Host is already present, passing "Host: b" produces a duplicate.
std::string get_with_header(std::string_view field) {
  return "GET / HTTP/1.1\r\nHost: a\r\n" + std::string(field) + "\r\n\r\n";
}

// The name becomes part of the test's name once its other characters are replaced by underscores,
// so two names must still differ after that replacement.
struct RefusalCase {
  std::string name;
  std::string input;
  Refusal refusal;
};

// Each input must lead to its refusal as the first and only outcome, with no request or "100
// Continue" before it, because the suite compares the whole list of outcomes.
std::vector<RefusalCase> refusal_cases() {
  using namespace refusals;
  // The size cases pass one limit while staying under the others. The long target is "/" plus 64
  // letters, 65 bytes against 64, in a head of only 91. The X-Big head is 25 + 237 + 4 = 266 bytes
  // against 256. The trailer section, with its blank line, is 215 bytes and would fit alone, but
  // the 58 bytes of the head bring it to 273. The growing chunks are 0x60 = 96 and 0x10 = 16
  // bytes, 112 against 100, and the second is refused on its size line. Inputs without a line end
  // check that the parser does not wait for one.
  return {
      {"request line without version", "GET /\r\n\r\n", bad_request},
      {"two spaces in the request line", "GET  / HTTP/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"space after the version", "GET / HTTP/1.1 \r\nHost: a\r\n\r\n", bad_request},
      {"method that is not a token", "G@T / HTTP/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"lower-case protocol name", "GET / http/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\n", bad_request},
      {"header ended by a bare line feed", "GET / HTTP/1.1\r\nHost: a\n\r\n", bad_request},
      {"obsolete line folding", get_with_header("X-Long: one\r\n two"), bad_request},
      {"header without colon", get_with_header("X-Flag"), bad_request},
      {"space before the colon", get_with_header("X-Flag : 1"), bad_request},
      {"empty header name", get_with_header(": 1"), bad_request},
      {"control character in a value", get_with_header("X-Flag: a\x01z"), bad_request},
      {"carriage return inside a value", get_with_header("X-Flag: a\rX-Other: b"), bad_request},
      {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\nAccept: */*\r\n\r\n", bad_request},
      {"two Host fields", get_with_header("Host: b"), bad_request},
      {"two equal Content-Length fields",
       "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
       bad_request},
      {"Content-Length list", post_with_length("3, 3", "abc"), bad_request},
      {"signed Content-Length", post_with_length("+3", "abc"), bad_request},
      {"hexadecimal Content-Length", post_with_length("0x3", "abc"), bad_request},
      {"empty Content-Length", post_with_length(""), bad_request},
      {"Content-Length with Transfer-Encoding",
       "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
       "0\r\n\r\n",
       bad_request},
      {"Transfer-Encoding in HTTP/1.0",
       "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", bad_request},
      {"absolute-form target", "GET http://a/ HTTP/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"asterisk-form target", "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"malformed escape in the path", "GET /a%zz HTTP/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"escaped NUL in the path", "GET /a%00 HTTP/1.1\r\nHost: a\r\n\r\n", bad_request},
      {"chunk size that is not hexadecimal", kChunkedHead + "zz\r\n", bad_request},
      {"chunk size followed by junk", kChunkedHead + "5 x\r\nhello\r\n0\r\n\r\n", bad_request},
      {"chunk data not followed by CRLF", kChunkedHead + "3\r\nabcX\r\n0\r\n\r\n", bad_request},
      {"trailer that is not a field", kChunkedHead + "0\r\nnot a field\r\n\r\n", bad_request},
      {"target over its limit", "GET /" + std::string(64, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n",
       target_too_long},
      {"target over the head limit before its line ends", "GET /" + std::string(300, 'a'),
       target_too_long},
      {"header fields over their limit", get_with_header("X-Big: " + std::string(230, 'x')),
       head_too_large},
      {"header line over the limit before it ends",
       "GET / HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(300, 'x'), head_too_large},
      {"trailers over the head limit",
       kChunkedHead + "0\r\nX-Trailer: " + std::string(200, 't') + "\r\n\r\n", head_too_large},
      {"declared body over the limit", post_with_length("101"), too_large},
      {"declared body past any number", post_with_length("99999999999999999999999999"), too_large},
      {"chunks growing over the limit",
       kChunkedHead + "60\r\n" + std::string(0x60, 'b') + "\r\n10\r\n", too_large},
      {"chunk size past any number", kChunkedHead + "fffffffffffffffffff\r\n", too_large},
      {"gzip body", get_with_header("Content-Encoding: gzip"), compressed},
      {"brotli body", get_with_header("Content-Encoding: br"), compressed},
      {"identity then gzip",
       get_with_header("Content-Encoding: identity\r\nContent-Encoding: gzip"), compressed},
      {"unknown expectation", get_with_header("Expect: 200-ok"), expectation},
      {"gzip transfer encoding", get_with_header("Transfer-Encoding: gzip"), transfer_encoding},
      {"gzip then chunked", get_with_header("Transfer-Encoding: gzip, chunked"), transfer_encoding},
      {"chunked named twice",
       get_with_header("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked"),
       transfer_encoding},
      {"HTTP/2.0", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", version},
      {"HTTP/1.2", "GET / HTTP/1.2\r\nHost: a\r\n\r\n", version},
      {"HTTP/0.9", "GET / HTTP/0.9\r\n\r\n", version},
  };
}

// Later tests pick entries 0, 3 and 4 by index, so new inputs belong at the end. Entry 3 has chunk
// extensions and a trailer: 5 bytes "hello" and 6 bytes " world" make the 11 of the body. Entry 4
// holds four requests back to back, with a stray empty line between the second and the third, so
// it also checks where each body ends.
const std::vector<std::string> kAcceptedInputs = {
    "GET /v1/calls?outcome=booked&q=a+b%21 HTTP/1.1\r\nHost: example\r\nX-Empty:\r\n"
    "Accept:  text/plain \t\r\n\r\n",
    "\r\n\r\nGET / HTTP/1.0\r\n\r\n",
    post_with_length("11", "hello world"),
    kChunkedHead + "5;name=value\r\nhello\r\n6 ; ext\r\n world\r\n0\r\nChecksum: abc\r\n\r\n",
    "GET /a HTTP/1.1\r\nHost: a\r\n\r\n" + post_with_length("2", "hi") + "\r\n" + kChunkedHead +
        "2\r\nok\r\n0\r\n\r\nHEAD /c HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
    "POST /e HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\nbody",
};

TEST(RequestParser, GivesTheSameOutcomesHoweverTheBytesAreSplit) {
  // A copy, because the refused inputs are added to it: they too must give the same result however
  // they are split.
  std::vector<std::string> inputs = kAcceptedInputs;
  for (const auto& refused : refusal_cases()) {
    inputs.push_back(refused.input);
  }
  for (const auto& input : inputs) {
    SCOPED_TRACE(input);
    const auto whole = without_continues(parse(input, 0));
    // Two empty lists would compare equal, so an input that produced nothing at all would pass
    // every comparison below.
    ASSERT_FALSE(whole.empty());
    // Single bytes cut inside every CRLF and every token; the other sizes move the cuts to
    // different places, and 64 leaves whole lines together in one piece.
    for (const std::size_t piece : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      EXPECT_EQ(without_continues(parse(input, piece)), whole);
    }
  }
}

class RefusesRequest : public ::testing::TestWithParam<RefusalCase> {};

// Continues are not filtered out here, so a refused request must not be invited to send its body
// first.
TEST_P(RefusesRequest, WithItsStatusAndSentence) {
  const auto& refused = GetParam();
  const std::vector<std::string> expected = {describe(refused.refusal)};
  EXPECT_EQ(parse(refused.input, 0), expected) << "whole";
  // Feeding stops at the refusal, so a parser that refuses before the input ends passes too; only
  // the resulting status and sentence must agree.
  EXPECT_EQ(parse(refused.input, 1), expected) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusesRequest, ::testing::ValuesIn(refusal_cases()),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "HTTP/1.1 without Host" becomes "HTTP_1_1_without_Host". The cast
                           // matters because isalnum is undefined for a negative char.
                           std::string name = info.param.name;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

TEST(RequestParser, ReadsTheRequestLineTargetAndHeaders) {
  // The target and the query stay as they were sent, while the parameters are decoded: "a+b%21"
  // remains in the query and reads as "a b!" through param().
  const Request request = parse_one(kAcceptedInputs[0]);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/v1/calls?outcome=booked&q=a+b%21");
  EXPECT_EQ(request.version, "HTTP/1.1");
  EXPECT_EQ(request.path, "/v1/calls");
  EXPECT_EQ(request.query, "outcome=booked&q=a+b%21");
  EXPECT_EQ(request.param("outcome"), "booked");
  EXPECT_EQ(request.param("q"), "a b!");
  EXPECT_TRUE(request.keep_alive);
  // Header names are found without case; values lose the whitespace around them.
  EXPECT_EQ(request.header("HOST"), "example");
  EXPECT_EQ(request.header("accept"), "text/plain");
  EXPECT_EQ(request.header("x-empty"), "");
  // A missing field gives nullopt, which differs from the empty string of X-Empty, a field that
  // was sent without a value.
  EXPECT_EQ(request.header("Content-Length"), std::nullopt);
  EXPECT_EQ(request.body, "");
}

// HTTP/1.1 stays open unless told to close, HTTP/1.0 closes unless told to stay open. The field is
// a list compared without case, and close wins over keep-alive: "Keep-Alive, CLOSE" closes.
TEST(RequestParser, KeepsAliveByVersionAndConnectionHeader) {
  struct Case {
    std::string version;
    std::string connection;  // empty: no Connection field
    bool keep_alive;
  };
  const Case cases[] = {
      {"HTTP/1.1", "", true},
      {"HTTP/1.1", "close", false},
      {"HTTP/1.1", "Keep-Alive, CLOSE", false},
      {"HTTP/1.1", "keep-alive", true},
      {"HTTP/1.0", "", false},
      {"HTTP/1.0", "keep-alive", true},
      {"HTTP/1.0", "Upgrade, Keep-Alive", true},
      {"HTTP/1.0", "close", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version + " Connection: " + c.connection);
    // The Connection line is left out entirely for an empty value, since an empty field would be a
    // different input from an absent one.
    const std::string input = "GET / " + c.version + "\r\nHost: a\r\n" +
                              (c.connection.empty() ? "" : "Connection: " + c.connection + "\r\n") +
                              "\r\n";
    EXPECT_EQ(parse_one(input).keep_alive, c.keep_alive);
  }
}

TEST(RequestParser, ReadsBodiesByLengthAndByChunks) {
  EXPECT_EQ(parse_one(post_with_length("11", "hello world")).body, "hello world");
  // With a length of 0 the request is complete at the blank line and must not wait for more bytes.
  EXPECT_EQ(parse_one(post_with_length("0")).body, "");

  // Extensions are ignored and trailers dropped, not merged into the headers.
  const Request chunked = parse_one(kAcceptedInputs[3]);
  EXPECT_EQ(chunked.body, "hello world");
  EXPECT_FALSE(chunked.headers.has("Checksum"));

  // The name of the coding is matched without case, so "Chunked" frames the body just as "chunked"
  // does.
  const Request upper_case = parse_one(
      "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
  EXPECT_EQ(upper_case.body, "abc");
}

TEST(RequestParser, AcceptsEachLimitExactlyAndRefusesOneByteMore) {
  // Head: request line + fields, each with its CRLF, + the empty line.
  const std::string head_start = "GET / HTTP/1.1\r\nHost: a\r\nX-Fill: ";
  // The start is 16 + 9 + 8 = 33 bytes, and the 4 are the CRLF ending the field plus the empty
  // line. That leaves 256 - 33 - 4 = 219 bytes of filling; one more makes a head of 257.
  const std::size_t fill = small_limits().max_head_bytes - head_start.size() - 4;
  // The result is not needed: parse_one() itself fails the test if the head is refused.
  parse_one(head_start + std::string(fill, 'f') + "\r\n\r\n");
  EXPECT_EQ(parse(head_start + std::string(fill + 1, 'f') + "\r\n\r\n", 0),
            std::vector{describe(refusals::head_too_large)});

  // The slash and 63 letters make exactly 64 bytes; the target of 65 is in the refusal table.
  const std::string target = "/" + std::string(63, 't');
  EXPECT_EQ(parse_one("GET " + target + " HTTP/1.1\r\nHost: a\r\n\r\n").path, target);

  EXPECT_EQ(parse_one(post_with_length("100", std::string(100, 'b'))).body.size(), 100u);
  // Chunk sizes are hexadecimal: 64 is 100 bytes, exactly the limit.
  EXPECT_EQ(
      parse_one(kChunkedHead + "64\r\n" + std::string(100, 'b') + "\r\n0\r\n\r\n").body.size(),
      100u);
  // The next chunk announces a single byte, for a total of 101, and is refused before that byte is
  // sent.
  EXPECT_EQ(parse(kChunkedHead + "64\r\n" + std::string(100, 'b') + "\r\n1\r\n", 0),
            std::vector{describe(refusals::too_large)});
}

TEST(RequestParser, RefusesAnOversizedBodyBeforeItArrives) {
  RequestParser parser(small_limits());
  parser.feed("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 101\r\n\r\n");
  // Only the head has been fed, so the refusal can rest on nothing but the declared length of 101.
  EXPECT_EQ(describe(parser.next()), describe(refusals::too_large));

  RequestParser chunks(small_limits());
  // Each chunk of 0x40 = 64 bytes fits alone, but together they are 128. The second is only
  // announced, so the total must be checked when a size line is read, not when its data has
  // arrived.
  chunks.feed(kChunkedHead + "40\r\n" + std::string(0x40, 'b') + "\r\n40\r\n");
  EXPECT_EQ(describe(chunks.next()), describe(refusals::too_large));
}

TEST(RequestParser, AnswersPipelinedRequestsOneAtATimeInOrder) {
  RequestParser parser(small_limits());
  // Everything is fed at once and next() hands out one request per call, keeping the remaining
  // bytes. HEAD /c asks to close, yet the parser reads on into the partial request: it reports
  // keep_alive and leaves closing to its caller.
  parser.feed(kAcceptedInputs[4] + "GET /partial HTT");

  std::vector<std::string> paths;
  for (ParseStep step = parser.next(); std::holds_alternative<Request>(step);
       step = parser.next()) {
    paths.push_back(std::get<Request>(step).method + " " + std::get<Request>(step).path + " " +
                    std::get<Request>(step).body);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /a ", "POST /up hi", "POST /up ok", "HEAD /c "}));
  // The loop ended on the cut-off request line, whose bytes count as a request that has begun.
  EXPECT_TRUE(parser.mid_request());

  // Completes "HTT" to "HTTP/1.1", which works only if the earlier bytes were kept after next()
  // had asked for more.
  parser.feed("P/1.1\r\nHost: a\r\n\r\n");
  const ParseStep last = parser.next();
  ASSERT_TRUE(std::holds_alternative<Request>(last)) << describe(last);
  EXPECT_EQ(std::get<Request>(last).path, "/partial");
  EXPECT_FALSE(parser.mid_request());
}

TEST(RequestParser, TellsWhetherARequestHasBegun) {
  RequestParser parser(small_limits());
  EXPECT_FALSE(parser.mid_request());
  // A stray empty line between requests is not the start of one.
  parser.feed("\r\n");
  EXPECT_TRUE(std::holds_alternative<NeedMore>(parser.next()));
  EXPECT_FALSE(parser.mid_request());

  // One byte of a method is enough to count as begun, unlike the empty line before it.
  parser.feed("P");
  EXPECT_TRUE(std::holds_alternative<NeedMore>(parser.next()));
  EXPECT_TRUE(parser.mid_request());

  parser.feed("OST / HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\n");
  EXPECT_TRUE(std::holds_alternative<NeedMore>(parser.next()));
  EXPECT_TRUE(parser.mid_request());  // the body is still to come

  parser.feed("ok");
  EXPECT_TRUE(std::holds_alternative<Request>(parser.next()));
  // Handing out the request returns the parser to the state between requests, with no bytes left
  // over.
  EXPECT_FALSE(parser.mid_request());
}

TEST(RequestParser, AsksForContinueOnlyWhileTheClientWaits) {
  const std::string head =
      "POST /e HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n";
  {
    SCOPED_TRACE("head first, then the body");
    RequestParser parser(small_limits());
    parser.feed(head);
    EXPECT_TRUE(std::holds_alternative<SendContinue>(parser.next()));
    // The invitation is given once per request; a second call asks for the body instead of
    // repeating it.
    EXPECT_TRUE(std::holds_alternative<NeedMore>(parser.next()));
    parser.feed("body");
    const ParseStep step = parser.next();
    ASSERT_TRUE(std::holds_alternative<Request>(step)) << describe(step);
    EXPECT_EQ(std::get<Request>(step).body, "body");
  }
  // A client that already sends its body no longer waits.
  EXPECT_EQ(without_continues(parse(head + "body", 0)), parse(head + "body", 0));
  // Cutting the last 2 bytes removes the blank line, so that Expect can be added to the same head.
  // The value matches without case, and as no chunk follows, the invitation is the only outcome.
  EXPECT_EQ(
      parse(kChunkedHead.substr(0, kChunkedHead.size() - 2) + "Expect: 100-Continue\r\n\r\n", 0),
      std::vector<std::string>{"continue"});
  // HTTP/1.0 has no "100 Continue"; a body over the limit is refused instead of invited.
  EXPECT_EQ(parse("POST / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n", 0),
            std::vector<std::string>{});
  // The list must hold the refusal alone, so the limit has to be checked before a continue is
  // offered.
  EXPECT_EQ(
      parse("POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 101\r\n\r\n", 0),
      std::vector{describe(refusals::too_large)});
}

TEST(RequestParser, KeepsRefusingOnceItHasRefused) {
  RequestParser parser(small_limits());
  parser.feed("GET / HTTP/9.9\r\n\r\n");
  EXPECT_EQ(describe(parser.next()), describe(refusals::version));
  // A valid request after a refused one gets the first refusal again. After a refusal it is not
  // known where the next request starts, so later bytes must not be read as one.
  parser.feed("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(describe(parser.next()), describe(refusals::version));
}

}  // namespace
}  // namespace zavo::net
