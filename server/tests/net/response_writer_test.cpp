/*
 * Compares what format_response makes of a Response, and of options for HEAD, the Connection
 * header and the body's framing, with the exact bytes expected. Header order therefore counts: the
 * application's headers come first, then the framing and Connection lines the writer adds. The
 * writer gives std::nullopt for a reply it will not send, and asks_to_close reads the wish to
 * close from the application's Connection header, which the writer itself leaves out.
 */
#include "net/response_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace zavo::net {
namespace {

Response json_reply(int status, std::string body) {
  Response response;
  response.status = status;
  // Added before set_body, which adds Content-Type, so it comes first in the expected text.
  response.headers.add("X-Request-Id", "r1");
  response.set_body(std::move(body), "application/json");
  return response;
}

TEST(FormatResponse, WritesStatusLineHeadersLengthAndBody) {
  EXPECT_EQ(format_response(json_reply(201, R"({"id":1})"), {}),
            "HTTP/1.1 201 Created\r\n"
            "X-Request-Id: r1\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: 8\r\n"
            "\r\n"
            R"({"id":1})");
}

TEST(FormatResponse, SaysWhatHappensToTheConnection) {
  const Response response = json_reply(200, "{}");
  const std::string head =
      "HTTP/1.1 200 OK\r\nX-Request-Id: r1\r\nContent-Type: application/json\r\n"
      "Content-Length: 2\r\n";
  EXPECT_EQ(format_response(response, {false, ConnectionHeader::none}), head + "\r\n{}");
  EXPECT_EQ(format_response(response, {false, ConnectionHeader::close}),
            head + "Connection: close\r\n\r\n{}");
  EXPECT_EQ(format_response(response, {false, ConnectionHeader::keep_alive}),
            head + "Connection: keep-alive\r\n\r\n{}");
}

TEST(FormatResponse, FramesBodiesByStatusAndMethod) {
  struct Case {
    int status;
    bool head_request;
    std::string expected;
  };
  // A status without a known reason phrase, such as 299, keeps the space after its code, as the
  // HTTP/1.1 status line requires.
  const Case cases[] = {
      {404, false, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"},
      // HEAD: the length the body would have, but no body.
      {200, true, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n"},
      // These statuses never carry a body, so they carry no length either.
      {204, false, "HTTP/1.1 204 No Content\r\n\r\n"},
      {304, false, "HTTP/1.1 304 Not Modified\r\n\r\n"},
      {100, false, "HTTP/1.1 100 Continue\r\n\r\n"},
      {299, false, "HTTP/1.1 299 \r\nContent-Length: 4\r\n\r\nnope"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    Response response;
    response.status = c.status;
    // Set directly rather than through set_body, so no Content-Type appears in the expected heads.
    response.body = "nope";
    EXPECT_EQ(format_response(response, {c.head_request, ConnectionHeader::none}), c.expected);
  }
}

TEST(FormatResponse, WritesOnlyTheHeadOfAStreamedReply) {
  struct Case {
    BodyFraming body;
    ConnectionHeader connection;
    std::string expected;
  };
  // Chunks mark their own end, so the connection may stay open; without them only closing it ends
  // the body, which is why until_close is paired with Connection: close.
  const Case cases[] = {
      {BodyFraming::chunked, ConnectionHeader::none,
       "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\n"
       "Transfer-Encoding: chunked\r\n\r\n"},
      {BodyFraming::until_close, ConnectionHeader::close,
       "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nConnection: close\r\n\r\n"},
  };
  for (const auto& c : cases) {
    Response response;
    response.headers.add("Content-Type", "application/x-ndjson");
    response.body = "not sent: the stream carries the body";
    EXPECT_EQ(format_response(response, {false, c.connection, c.body}), c.expected);
  }
}

TEST(FormatResponse, LeavesFramingToTheServer) {
  Response response;
  // Names are matched without regard to case. If this 999 went out with a 2-byte body, the client
  // would wait for 997 more bytes.
  response.headers.add("content-length", "999");
  response.headers.add("Transfer-Encoding", "chunked");
  response.headers.add("Connection", "keep-alive");
  response.headers.add("Cache-Control", "no-store");
  response.body = "ok";
  EXPECT_EQ(format_response(response, {false, ConnectionHeader::close}),
            "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nContent-Length: 2\r\n"
            "Connection: close\r\n\r\nok");
}

TEST(FormatResponse, RefusesWhatCannotBeSentSafely) {
  const auto with_header = [](std::string name, std::string value) {
    Response response;
    response.headers.add(std::move(name), std::move(value));
    return response;
  };
  // A CR or LF in a value could start a header line of its own, and a name may not be empty or
  // hold a space or colon. The explicit length 3 keeps the NUL in the string, which would
  // otherwise end at it.
  const Response unsendable[] = {
      with_header("Location", "/next\r\nSet-Cookie: stolen=1"),
      with_header("Location", "/next\nX: y"),
      with_header("X-Null", std::string("a\0b", 3)),
      with_header("Bad Name", "v"),
      with_header("Bad:Name", "v"),
      with_header("", "v"),
  };
  for (const auto& response : unsendable) {
    EXPECT_EQ(format_response(response, {}), std::nullopt);
  }
  // 99 lies just below 100, the lowest three-digit status, and 600 just past the 5xx class.
  for (const int status : {0, 99, 600, -200}) {
    Response response;
    response.status = status;
    EXPECT_EQ(format_response(response, {}), std::nullopt) << status;
  }
  // Tabs and non-ASCII bytes are fine in a value.
  EXPECT_NE(format_response(with_header("X-Name", "Zo\xC3\xAB\tM"), {}), std::nullopt);
}

TEST(AsksToClose, OnlyForConnectionClose) {
  Response response;
  EXPECT_FALSE(asks_to_close(response));
  response.headers.add("Connection", "keep-alive");
  EXPECT_FALSE(asks_to_close(response));
  // Neither the case of the name and value nor the spaces around the value may hide the wish to
  // close.
  response.headers.add("connection", " Close ");
  EXPECT_TRUE(asks_to_close(response));
}

}  // namespace
}  // namespace zavo::net
