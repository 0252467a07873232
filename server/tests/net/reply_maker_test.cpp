/*
 * Checks the exact bytes that a handler's response becomes, and whether the connection should
 * close after them. A ReplyMaker is given a handler for ordinary requests and a writer for
 * refusals. answer() runs the handler and falls back on the writer when no usable response comes
 * out; refusal() goes to the writer directly and falls back on plain text. Whole replies are
 * compared, so a change in header order or wording shows up here.
 */
#include "net/reply_maker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zavo::net {
namespace {

Request request_for(std::string method, std::string version, bool keep_alive) {
  Request request;
  request.method = std::move(method);
  request.version = std::move(version);
  request.keep_alive = keep_alive;
  return request;
}

void says_ok(const Request&, Response& response) {
  response.set_body("ok", "text/plain");
}

// The brackets and the odd content type mark a body as written by this function, which tells it
// apart from the plain text fallback.
void bracketed_refusal(int status, std::string_view sentence, Response& response) {
  response.status = status;
  response.set_body("[" + std::string(sentence) + "]", "text/x-bracketed");
}

TEST(ReplyMaker, FramesTheHandlersReplyForTheRequest) {
  struct Case {
    std::string name;
    Request request;
    std::string expected;
    bool close;
  };
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n";
  // HTTP/1.1 keeps a connection unless told otherwise and HTTP/1.0 closes it, so a kept 1.1 reply
  // needs no Connection header but a kept 1.0 reply does. HEAD still announces the 2 bytes that a
  // GET would bring, and sends none of them.
  const Case cases[] = {
      {"HTTP/1.1 kept", request_for("GET", "HTTP/1.1", true), head + "\r\nok", false},
      {"HTTP/1.1 closing", request_for("GET", "HTTP/1.1", false),
       head + "Connection: close\r\n\r\nok", true},
      {"HTTP/1.0 kept", request_for("GET", "HTTP/1.0", true),
       head + "Connection: keep-alive\r\n\r\nok", false},
      {"HTTP/1.0 closing", request_for("GET", "HTTP/1.0", false),
       head + "Connection: close\r\n\r\nok", true},
      {"HEAD", request_for("HEAD", "HTTP/1.1", true), head + "\r\n", false},
  };
  const ReplyMaker maker(says_ok, bracketed_refusal);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = maker.answer(c.request);
    EXPECT_EQ(reply.bytes, c.expected);
    EXPECT_EQ(reply.close, c.close);
  }
}

TEST(ReplyMaker, ClosesWhenTheHandlerAsks) {
  const ReplyMaker maker(
      [](const Request&, Response& response) { response.headers.set("Connection", "close"); },
      bracketed_refusal);
  // The request would keep the connection, but the handler's header wins, and it appears once in
  // the reply. With no body set the length is still given, as 0, so the client knows where the
  // reply ends.
  const auto reply = maker.answer(request_for("GET", "HTTP/1.1", true));
  EXPECT_TRUE(reply.close);
  EXPECT_EQ(reply.bytes, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

TEST(ReplyMaker, Answers500WhenTheHandlerCannotBeAnswered) {
  // An exception of a standard type, a thrown int, an interim status used as the final one, a line
  // break inside a header value and an empty handler all end in the same reply. The line break
  // matters because it would start a second header of the sender's choosing.
  const Handler failing[] = {
      [](const Request&, Response&) { throw std::runtime_error("the store is gone"); },
      [](const Request&, Response&) { throw 42; },
      [](const Request&, Response& response) { response.status = 102; },
      [](const Request&, Response& response) { response.headers.add("X-Split", "a\r\nb: c"); },
      Handler(),
  };
  // The sentence has 63 characters and the brackets add 2, which gives the length of 65. None of
  // the exception's own text reaches the client.
  const std::string expected =
      "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/x-bracketed\r\n"
      "Content-Length: 65\r\nConnection: close\r\n\r\n"
      "[Something went wrong on ZAVO ONE's side. Try again in a minute.]";
  for (const auto& handler : failing) {
    const ReplyMaker maker(handler, bracketed_refusal);
    const auto reply = maker.answer(request_for("GET", "HTTP/1.1", true));
    EXPECT_EQ(reply.bytes, expected);
    EXPECT_TRUE(reply.close);
  }
}

TEST(ReplyMaker, RefusesInTheApplicationsFormatOrElseInPlainText) {
  EXPECT_EQ(ReplyMaker(says_ok, bracketed_refusal).refusal(refusals::timed_out),
            "HTTP/1.1 408 Request Timeout\r\nContent-Type: text/x-bracketed\r\n"
            "Content-Length: 39\r\nConnection: close\r\n\r\n"
            "[That request took too long to arrive.]");

  // The writer may be empty, may throw, or may leave a header that cannot be sent, here a name
  // with a space in it. In each case what it wrote is dropped and the sentence goes out bare, so
  // its length is 25 with no brackets counted.
  const RefusalWriter unusable[] = {
      RefusalWriter(),
      [](int, std::string_view, Response&) { throw std::runtime_error("no template"); },
      [](int, std::string_view, Response& response) { response.headers.add("Bad Name", "x"); },
  };
  for (const auto& writer : unusable) {
    EXPECT_EQ(ReplyMaker(says_ok, writer).refusal(refusals::target_too_long),
              "HTTP/1.1 414 URI Too Long\r\nContent-Type: text/plain; charset=utf-8\r\n"
              "Content-Length: 25\r\nConnection: close\r\n\r\n"
              "That address is too long.");
  }
}

}  // namespace
}  // namespace zavo::net
