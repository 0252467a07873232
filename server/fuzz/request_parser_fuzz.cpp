// The HTTP request parser on arbitrary bytes, fed whole and again in pieces chosen from the input:
// both feedings give the same requests and the same refusal; a complete body never exceeds what its
// route allows or what the body budget holds; the budget is whole again once each request is
// handled or refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "finding.h"
#include "net/body_budget.h"
#include "net/request_parser.h"

namespace {

using zavo::net::BodyAllowance;
using zavo::net::BodyBudget;
using zavo::net::Limits;
using zavo::net::NeedMore;
using zavo::net::ParseStep;
using zavo::net::Refusal;
using zavo::net::Request;
using zavo::net::RequestParser;
using zavo::net::SendContinue;

constexpr std::size_t kDefaultBody = 64;
constexpr std::size_t kLargeBody = 256;  // what "/big" may carry
constexpr Refusal kSignInFirst{401, "Sign in first."};

// Small limits, so that every one of them is within a short input's reach.
Limits fuzz_limits() {
  Limits limits;
  limits.max_head_bytes = 512;
  limits.max_target_bytes = 128;
  limits.max_body_bytes = kDefaultBody;
  limits.max_uncounted_body_bytes = 0;
  limits.body_allowance = [](const Request& head) {
    BodyAllowance allowance{kDefaultBody};
    if (head.path == "/big") {
      allowance.max_bytes = kLargeBody;
    } else if (head.path == "/closed") {
      allowance.refused_at_head = kSignInFirst;
    }
    return allowance;
  };
  return limits;
}

std::string describe(const Request& request) {
  std::string text = request.method + " " + request.target + " " + request.version +
                     (request.keep_alive ? " keep-alive" : " close") + " path=" + request.path +
                     " query=" + request.query;
  for (const auto& [name, value] : request.params) {
    text += " [" + name + "=" + value + "]";
  }
  for (const auto& [name, value] : request.headers) {
    text += " {" + name + ": " + value + "}";
  }
  return text + " body=" + request.body;
}

// Feeds `input` in pieces of the sizes `next_piece` gives and tells what the parser made of it.
// "100 Continue" is left out: whether it is sent depends on whether the body came with the head.
template <typename NextPiece>
std::vector<std::string> parse(std::string_view input, std::size_t budget_bytes,
                               NextPiece next_piece) {
  BodyBudget budget(budget_bytes);
  std::vector<std::string> steps;
  {
    RequestParser parser(fuzz_limits(), &budget);
    std::size_t at = 0;
    bool refused = false;
    while (!refused) {
      const ParseStep step = parser.next();
      require(budget.held() <= budget.capacity());
      if (std::holds_alternative<NeedMore>(step)) {
        if (at == input.size()) {
          break;
        }
        const auto piece = std::min(next_piece(), input.size() - at);
        parser.feed(input.substr(at, piece));
        at += piece;
      } else if (const auto* request = std::get_if<Request>(&step)) {
        const std::size_t allowed = request->path == "/big" ? kLargeBody : kDefaultBody;
        require(request->body.size() <= allowed);
        require(request->body.size() <= budget.capacity());
        require(budget.held() == request->body.size());
        steps.push_back(describe(*request));
        parser.body_handled();
        require(budget.held() == 0);
      } else if (const auto* refusal = std::get_if<Refusal>(&step)) {
        require(budget.held() == 0);
        require(refusal->status >= 400 && !refusal->sentence.empty());
        if (*refusal == zavo::net::refusals::busy) {
          require(parser.refusal_fields().has("Retry-After"));
        }
        steps.push_back("refused " + std::to_string(refusal->status));
        refused = true;
      } else {
        require(std::holds_alternative<SendContinue>(step));
      }
    }
    steps.push_back(parser.mid_request() ? "part of a request" : "between requests");
  }
  require(budget.held() == 0);
  return steps;
}

}  // namespace

// The first two bytes choose the pieces, the third the budget; the rest is what a client sent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  std::uint32_t state = static_cast<std::uint32_t>(data[0]) << 8 | data[1];
  const std::size_t budget_bytes = static_cast<std::size_t>(data[2]) * 2;
  const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);

  const auto whole = parse(input, budget_bytes, [&] { return input.size(); });
  const auto in_pieces = parse(input, budget_bytes, [&] {
    state = state * 1103515245u + 12345u;
    return std::size_t{1} + (state >> 16) % 24;
  });
  require(whole == in_pieces);
  return 0;
}
