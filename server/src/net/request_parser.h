#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/body_budget.h"
#include "net/limits.h"
#include "net/message.h"
#include "net/refusal.h"

namespace zavo::net {

// The request is not complete yet: feed more bytes.
struct NeedMore {
  friend bool operator==(NeedMore, NeedMore) = default;
};
// The head is acceptable and the client waits for "100 Continue" before it sends the body.
struct SendContinue {
  friend bool operator==(SendContinue, SendContinue) = default;
};
using ParseStep = std::variant<NeedMore, SendContinue, Request, Refusal>;

// Reads HTTP/1.0 and HTTP/1.1 requests from bytes fed in any split; does no I/O. Bytes past the
// end of one request stay for the next, so pipelined requests come out one per call. Strict on
// framing (what could let two readers see different requests) and lenient only where the
// standard says a server may be. A body counts against `budget` from its head on; without a budget
// only the request's own limit holds it.
class RequestParser {
 public:
  explicit RequestParser(const Limits& limits, BodyBudget* budget = nullptr);

  // Keeps `bytes` for next(). Ignored once the parser has refused.
  void feed(std::string_view bytes);
  // The next step for the bytes fed so far. Call again after a Request or SendContinue: a
  // pipelined next request may already be here. After a Refusal it refuses for good, since the
  // connection can no longer be read with certainty.
  ParseStep next();
  // Whether part of a request has arrived. Stray empty lines between requests do not count.
  bool mid_request() const;
  // Stops reading for good, as when the request took too long: what it held is let go and next()
  // gives `refusal` from now on.
  void give_up(Refusal refusal);
  // The last complete request's body holds its part of the budget until the handler is done with
  // it and says so here, or until the next request completes or the parser ends.
  void body_handled() { handed_over_.release(); }
  // The fields the last refusal carries besides its own: those of the body allowance when it was
  // asked, and when to try again when the budget had no room, else none.
  const Headers& refusal_fields() const { return refusal_fields_; }

 private:
  enum class Stage {
    request_line,
    header_fields,
    fixed_body,
    chunk_size,
    chunk_data,
    chunk_data_end,
    trailer_fields,
    refused,
  };
  enum class Line { incomplete, complete, malformed };

  std::size_t pending() const { return buffer_.size() - consumed_; }
  Line take_line(std::string_view& line);
  std::optional<ParseStep> read_head_line(std::string_view line);
  std::optional<Refusal> read_request_line(std::string_view line);
  std::optional<Refusal> read_field_line(std::string_view line, bool keep);
  std::optional<ParseStep> finish_head();
  std::optional<Refusal> read_chunk_size(std::string_view line);
  void take_body_bytes();
  Refusal overflowing_head(std::string_view line) const;
  // The refusal when the request's body would hold `size` bytes in all and that is too many for
  // its allowance or the budget; otherwise its reservation grows to `size`.
  std::optional<Refusal> body_refusal(std::size_t size);
  const BodyAllowance& allowance();
  ParseStep refuse(Refusal refusal);
  ParseStep complete();

  std::size_t max_head_bytes_;
  std::size_t max_target_bytes_;
  std::size_t max_body_bytes_;
  std::size_t max_uncounted_body_bytes_;
  std::function<BodyAllowance(const Request& head)> body_allowance_;
  BodyBudget* budget_;

  std::string buffer_;
  std::size_t consumed_ = 0;  // bytes of buffer_ already read
  std::size_t scanned_ = 0;   // where the search for the next line end resumes
  Stage stage_ = Stage::request_line;
  std::size_t head_bytes_ = 0;
  std::size_t body_left_ = 0;  // of the fixed-length body, or of the current chunk
  Refusal refusal_;
  Headers refusal_fields_;
  // What this request's body may hold, once asked.
  std::optional<BodyAllowance> allowance_;
  Request request_;
  BodyBudget::Reservation body_held_;
  BodyBudget::Reservation handed_over_;  // of the last complete request
};

}  // namespace zavo::net
