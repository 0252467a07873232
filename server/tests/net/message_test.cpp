/*
 * Checks the plain data types that carry a request and a response, without any connection. Most of
 * it concerns the header list, which behaves as an ordered list with repeats when it is read
 * through and as a lookup that ignores case when a name is asked for. The response builds on that
 * list when its body is set.
 */
#include "net/message.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zavo::net {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Copied into plain pairs so that one comparison covers order, repeats and the exact spelling of
// names.
Fields fields_of(const Headers& headers) {
  return {headers.begin(), headers.end()};
}

TEST(Headers, LooksUpNamesWithoutCaseAndFindsTheFirst) {
  Headers headers;
  headers.add("Set-Cookie", "a=1");
  headers.add("content-type", "text/plain");
  headers.add("SET-COOKIE", "b=2");

  EXPECT_EQ(headers.find("set-cookie"), "a=1");
  EXPECT_EQ(headers.find("Content-Type"), "text/plain");
  EXPECT_EQ(headers.count("Set-Cookie"), 2u);
  EXPECT_TRUE(headers.has("CONTENT-TYPE"));
  EXPECT_FALSE(headers.has("Content-Length"));
  EXPECT_EQ(headers.find("Content-Length"), std::nullopt);
  // A name that only shares a prefix is another name.
  EXPECT_FALSE(headers.has("Content-Typ"));
}

TEST(Headers, KeepsOrderAndDuplicates) {
  Headers headers;
  headers.add("B", "1");
  headers.add("A", "2");
  headers.add("B", "3");
  EXPECT_EQ(fields_of(headers), (Fields{{"B", "1"}, {"A", "2"}, {"B", "3"}}));
}

TEST(Headers, SetReplacesEveryFieldOfThatNameInPlaceOfTheFirst) {
  Headers headers;
  headers.add("Vary", "Origin");
  headers.add("X", "1");
  headers.add("vary", "Accept");
  // The new field takes the place and spelling of this call, so VARY stands first; the later
  // "vary" goes and X moves up behind it.
  headers.set("VARY", "*");
  EXPECT_EQ(fields_of(headers), (Fields{{"VARY", "*"}, {"X", "1"}}));

  // A name not yet in the list is added at the end.
  headers.set("Y", "2");
  EXPECT_EQ(fields_of(headers), (Fields{{"VARY", "*"}, {"X", "1"}, {"Y", "2"}}));
}

TEST(Request, ParamGivesTheFirstValueOfAName) {
  Request request;
  // Unlike header names, "tag" and "Tag" are two parameters, and a repeated one gives its earliest
  // value, so "c" is not returned.
  request.params = {{"tag", "a"}, {"Tag", "b"}, {"tag", "c"}};
  EXPECT_EQ(request.param("tag"), "a");
  EXPECT_EQ(request.param("Tag"), "b");  // parameter names are case-sensitive
  EXPECT_EQ(request.param("other"), std::nullopt);
}

TEST(Response, SetBodyReplacesTheContentType) {
  Response response;
  response.headers.add("content-type", "text/html");
  response.set_body("{}", "application/json");
  EXPECT_EQ(response.body, "{}");
  // One field is left even though the old name was in lower case; two would make the type of the
  // body ambiguous.
  EXPECT_EQ(fields_of(response.headers), (Fields{{"Content-Type", "application/json"}}));
}

TEST(ReasonPhrase, IsTheStandardOneOrEmpty) {
  EXPECT_EQ(reason_phrase(200), "OK");
  EXPECT_EQ(reason_phrase(413), "Content Too Large");
  EXPECT_EQ(reason_phrase(431), "Request Header Fields Too Large");
  // An unknown code gives empty text, so callers need no separate check for it.
  EXPECT_EQ(reason_phrase(299), "");
}

}  // namespace
}  // namespace zavo::net
