// What the bodies of all requests hold at once: shared by every parser, refused as busy when full,
// and given back however a request ends.
#include "net/body_budget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/request_parser.h"

namespace zavo::net {
namespace {

// The length is declared apart from the body: with_length(200) is a head that promises 200 bytes
// and sends none, which leaves a parser waiting.
std::string with_length(std::size_t length, std::string_view body = "",
                        std::string_view target = "/notes") {
  return "POST " + std::string(target) +
         " HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
         std::string(body);
}

std::string chunked_head() {
  return "POST /notes HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
}

// Chunk sizes are written in hex, so chunk(60) starts with 3c. A 64-bit size takes at most 16
// digits, which with CRLF and the terminator stays well inside 32 bytes.
std::string chunk(std::size_t size) {
  char line[32];
  std::snprintf(line, sizeof line, "%zx\r\n", size);
  return line + std::string(size, 'x') + "\r\n";
}

std::string outcome(const ParseStep& step) {
  if (const auto* refusal = std::get_if<Refusal>(&step)) {
    return "refused " + std::to_string(refusal->status);
  }
  if (const auto* request = std::get_if<Request>(&step)) {
    return "body " + std::to_string(request->body.size());
  }
  return std::holds_alternative<NeedMore>(step) ? "waiting" : "continue";
}

Limits limits_of(std::size_t max_body_bytes) {
  Limits limits;
  limits.max_body_bytes = max_body_bytes;
  // Zero makes every body count against the budget, however small; the test of small bodies raises
  // it.
  limits.max_uncounted_body_bytes = 0;
  return limits;
}

TEST(BodyBudget, ReservationsShareTheCapacityAndGiveItBack) {
  BodyBudget budget(100);
  BodyBudget::Reservation first(&budget);
  BodyBudget::Reservation second(&budget);
  // grow_to names the total to hold, not an amount to add. 60 and 41 would make 101 of 100, so the
  // second call fails and leaves its reservation at the 0 it had, while 40 fills the budget
  // exactly.
  EXPECT_TRUE(first.grow_to(60));
  EXPECT_FALSE(second.grow_to(41));
  EXPECT_EQ(second.bytes(), 0u);
  EXPECT_TRUE(second.grow_to(40));
  EXPECT_EQ(budget.held(), 100u);
  EXPECT_TRUE(second.grow_to(10)) << "holding less than it holds is no change";
  EXPECT_EQ(budget.held(), 100u);

  BodyBudget::Reservation moved = std::move(first);
  EXPECT_EQ(budget.held(), 100u);
  first = std::move(second);  // a moved-from reservation takes another's bytes
  EXPECT_EQ(first.bytes(), 40u);
  moved.release();
  EXPECT_EQ(budget.held(), 40u);
  EXPECT_TRUE(moved.grow_to(60)) << "a released reservation may grow again";
  { BodyBudget::Reservation gone = std::move(moved); }
  // The inner scope gave back 60, leaving the 40 held by first; assigning an empty reservation
  // over it must return those too.
  first = BodyBudget::Reservation(&budget);
  EXPECT_EQ(budget.held(), 0u);

  // A reservation without a budget has no capacity to run out of, so even 1 GiB is granted.
  BodyBudget::Reservation unbounded;
  EXPECT_TRUE(unbounded.grow_to(1u << 30));
}

// The other request leaves 300 - 200 = 100 bytes of room. So 100 fits and 101 is busy, whether
// declared at once or reached by chunks of 60 and 41, while 151 already breaks the parser's own
// limit of 150 and gets 413 before room matters.
TEST(BodyBudget, ABodyWithoutRoomIsRefusedAsBusy) {
  const std::string busy = "refused 503";
  struct Case {
    std::string name;
    std::string input;
    std::string expected;
  };
  // 300 bytes in all, of which another request has 200 declared; each body may hold 150.
  const std::vector<Case> cases = {
      {"a declared length that fits", with_length(100, std::string(100, 'x')), "body 100"},
      {"a declared length one byte too many", with_length(101), busy},
      {"a declared length over its own limit is too large, not busy", with_length(151),
       "refused 413"},
      {"chunks that fit", chunked_head() + chunk(60) + chunk(40) + "0\r\n\r\n", "body 100"},
      {"chunks that grow past the room", chunked_head() + chunk(60) + chunk(41), busy},
      {"no body", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", "body 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BodyBudget budget(300);
    // Lives through the whole case, as its destruction would give the 200 bytes back. Its head
    // alone reserves them; no body byte has arrived.
    RequestParser other(limits_of(200), &budget);
    other.feed(with_length(200));
    ASSERT_EQ(outcome(other.next()), "waiting");

    RequestParser parser(limits_of(150), &budget);
    parser.feed(c.input);
    const auto step = parser.next();
    EXPECT_EQ(outcome(step), c.expected);
    if (c.expected == busy) {
      EXPECT_EQ(std::get<Refusal>(step), refusals::busy);
      EXPECT_EQ(parser.refusal_fields().find("Retry-After"), "60");
      EXPECT_EQ(budget.held(), 200u) << "the refused request holds nothing";
    }
  }
}

// Ten bytes are within the default limit, yet the allowance is still asked: the busy refusal
// carries its fields, and a caller refused at the head hears 401 rather than 503.
TEST(BodyBudget, TheAllowanceIsAskedWhenThereIsNoRoom) {
  BodyBudget budget(100);
  RequestParser other(limits_of(100), &budget);
  other.feed(with_length(100));
  ASSERT_EQ(outcome(other.next()), "waiting");

  Limits limits = limits_of(100);
  limits.body_allowance = [](const Request& head) {
    BodyAllowance allowance{100};
    allowance.refusal_fields.set("Access-Control-Allow-Origin", "http://localhost:5173");
    if (head.path == "/pictures") {
      allowance.refused_at_head = Refusal{401, "Sign in first."};
    }
    return allowance;
  };
  RequestParser refused_at_head(limits, &budget);
  refused_at_head.feed(with_length(10, "", "/pictures"));
  EXPECT_EQ(outcome(refused_at_head.next()), "refused 401");

  RequestParser busy(limits, &budget);
  busy.feed(with_length(10));
  EXPECT_EQ(outcome(busy.next()), "refused 503");
  EXPECT_EQ(busy.refusal_fields().find("Access-Control-Allow-Origin"), "http://localhost:5173");
  EXPECT_EQ(busy.refusal_fields().find("Retry-After"), "60");
}

// However many uploads fill the budget, the console's small calls still get through; a body that
// grows past the small size counts whole from then on.
TEST(BodyBudget, SmallBodiesAreReceivedWhenTheBudgetIsFull) {
  BodyBudget budget(100);
  Limits limits = limits_of(100);
  limits.max_uncounted_body_bytes = 10;
  RequestParser upload(limits, &budget);
  upload.feed(with_length(100));
  ASSERT_EQ(outcome(upload.next()), "waiting");

  // The small limit is inclusive: 10 bytes pass without being counted, 11 are counted and find no
  // room.
  RequestParser small(limits, &budget);
  small.feed(with_length(10, "0123456789"));
  EXPECT_EQ(outcome(small.next()), "body 10");
  RequestParser larger(limits, &budget);
  larger.feed(with_length(11));
  EXPECT_EQ(outcome(larger.next()), "refused 503");

  // 6 bytes stay uncounted; the second chunk makes 12, past the limit of 10, and the full budget
  // has no room for them.
  RequestParser growing(limits, &budget);
  growing.feed(chunked_head() + chunk(6));
  EXPECT_EQ(outcome(growing.next()), "waiting");
  growing.feed(chunk(6));
  EXPECT_EQ(outcome(growing.next()), "refused 503");
  EXPECT_EQ(budget.held(), 100u);
}

TEST(BodyBudget, EveryWayARequestEndsGivesItsBodyBack) {
  struct Case {
    std::string name;
    std::string input;
    // What happens to the parser once the input is in; then nothing may stay held.
    std::function<void(std::unique_ptr<RequestParser>&)> then;
  };
  const auto handled = [](std::unique_ptr<RequestParser>& parser) { parser->body_handled(); };
  const auto nothing = [](std::unique_ptr<RequestParser>&) {};
  const std::vector<Case> cases = {
      {"complete, and its handler done", with_length(50, std::string(50, 'x')), handled},
      {"pipelined, each handled in turn",
       with_length(50, std::string(50, 'x')) + with_length(40, std::string(40, 'x')),
       [](std::unique_ptr<RequestParser>& parser) {
         parser->body_handled();
         ASSERT_EQ(outcome(parser->next()), "body 40");
         parser->body_handled();
       }},
      {"refused as too large after some chunks", chunked_head() + chunk(60) + chunk(60), nothing},
      {"refused for a broken chunk", chunked_head() + chunk(60) + "zz\r\n", nothing},
      {"given up half-way, as on a timeout", with_length(80, "xx"),
       [](std::unique_ptr<RequestParser>& parser) { parser->give_up(refusals::timed_out); }},
      {"its connection closed half-way", with_length(80, "xx"),
       [](std::unique_ptr<RequestParser>& parser) { parser.reset(); }},
      {"its connection closed while handled", with_length(50, std::string(50, 'x')),
       [](std::unique_ptr<RequestParser>& parser) { parser.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Large enough that only the parser's limit of 100 refuses a body, as for the two chunks of
    // 60. It is declared before the parser, which gives bytes back to it when destroyed.
    BodyBudget budget(1000);
    auto parser = std::make_unique<RequestParser>(limits_of(100), &budget);
    parser->feed(c.input);
    // One call brings each input to its state: a request handed out, a refusal, or a wait for
    // more. The refused cases do nothing afterwards, so their bytes must be back while the parser
    // still lives.
    parser->next();
    c.then(parser);
    EXPECT_EQ(budget.held(), 0u);
  }
}

// A request handed out still holds its 50 bytes, because the handler has the body in memory. They
// go back through body_handled() or, at the latest, when the next request completes: 50 is then
// replaced by 30, not added to it.
TEST(BodyBudget, ACompleteBodyIsHeldUntilItsHandlerIsDone) {
  BodyBudget budget(1000);
  RequestParser parser(limits_of(100), &budget);
  parser.feed(with_length(50, std::string(50, 'x')) + with_length(30, std::string(30, 'x')));
  ASSERT_EQ(outcome(parser.next()), "body 50");
  EXPECT_EQ(budget.held(), 50u);
  ASSERT_EQ(outcome(parser.next()), "body 30");
  EXPECT_EQ(budget.held(), 30u) << "the next request's completion lets the earlier one go";
  parser.body_handled();
  EXPECT_EQ(budget.held(), 0u);
}

}  // namespace
}  // namespace zavo::net
