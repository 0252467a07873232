#include "net/request_parser.h"

#include <algorithm>
#include <limits>

#include "net/request_target.h"
#include "net/text.h"

namespace zavo::net {

namespace {

// Chunk-size lines carry only a size and rarely an extension; anything longer is not a client.
constexpr std::size_t kMaxChunkSizeLine = 4096;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_http_version(std::string_view version) {
  // The size test comes first, since the indexed characters exist only in a string of eight.
  return version.size() == 8 && version.starts_with("HTTP/") && is_digit(version[5]) &&
         version[6] == '.' && is_digit(version[7]);
}

// Digits only: a sign, a space or a list ("5, 5") would let two readers disagree on the length.
// Values past what a size holds saturate; they are over any limit anyway.
std::optional<std::size_t> parse_content_length(std::string_view value) {
  if (value.empty()) {
    return std::nullopt;
  }
  std::size_t length = 0;
  for (const char c : value) {
    if (!is_digit(c)) {
      return std::nullopt;
    }
    const auto digit = static_cast<std::size_t>(c - '0');
    constexpr auto kMax = std::numeric_limits<std::size_t>::max();
    // The division tests for overflow before it can happen. Once at kMax the length stays there,
    // because kMax is itself above the bound for another digit.
    length = length > (kMax - digit) / 10 ? kMax : length * 10 + digit;
  }
  return length;
}

// "close" wins over "keep-alive" wherever either stands, across repeated fields and comma lists:
// "keep-alive, close" gives false. With neither, HTTP/1.1 stays open and HTTP/1.0 closes.
bool keeps_alive(const Headers& headers, bool http11) {
  bool close = false;
  bool keep_alive = false;
  for (const auto& [name, value] : headers) {
    if (!equals_ignoring_case(name, "Connection")) {
      continue;
    }
    std::string_view options = value;
    while (!options.empty()) {
      // Without a comma, find() gives npos; the clamp makes the rest of the value the last option,
      // and the clamp below then empties the view and ends the loop.
      const auto comma = std::min(options.find(','), options.size());
      const auto option = text::trim_whitespace(options.substr(0, comma));
      options.remove_prefix(std::min(comma + 1, options.size()));
      close = close || equals_ignoring_case(option, "close");
      keep_alive = keep_alive || equals_ignoring_case(option, "keep-alive");
    }
  }
  return !close && (http11 || keep_alive);
}

bool has_content_encoding(const Headers& headers) {
  return std::any_of(headers.begin(), headers.end(), [](const Headers::Field& field) {
    return equals_ignoring_case(field.first, "Content-Encoding") &&
           !equals_ignoring_case(field.second, "identity");
  });
}

}  // namespace

RequestParser::RequestParser(const Limits& limits, BodyBudget* budget)
    : max_head_bytes_(limits.max_head_bytes),
      max_target_bytes_(limits.max_target_bytes),
      max_body_bytes_(limits.max_body_bytes),
      max_uncounted_body_bytes_(limits.max_uncounted_body_bytes),
      body_allowance_(limits.body_allowance),
      budget_(budget),
      body_held_(budget),
      handed_over_(budget) {}

void RequestParser::feed(std::string_view bytes) {
  if (stage_ == Stage::refused) {
    return;
  }
  // What is left before the new bytes is at most one partial line, so this moves little.
  buffer_.erase(0, consumed_);
  // scanned_ is an offset into the buffer, so it shifts by as much as was erased from the front.
  scanned_ -= consumed_;
  consumed_ = 0;
  buffer_.append(bytes);
}

void RequestParser::give_up(Refusal refusal) {
  refusal_fields_ = Headers{};
  refuse(refusal);
}

bool RequestParser::mid_request() const {
  return stage_ != Stage::request_line || consumed_ < buffer_.size();
}

ParseStep RequestParser::next() {
  while (true) {
    switch (stage_) {
      case Stage::refused:
        return refusal_;
      case Stage::request_line:
      case Stage::header_fields:
      case Stage::trailer_fields: {
        std::string_view line;
        const Line status = take_line(line);
        if (status != Line::complete) {
          // An overflowing head wins over a malformed line end, as it would have had the line
          // arrived in smaller pieces.
          const std::string_view arrived =
              status == Line::malformed ? line : std::string_view(buffer_).substr(consumed_);
          if (head_bytes_ + arrived.size() > max_head_bytes_) {
            return refuse(overflowing_head(arrived));
          }
          return status == Line::malformed ? refuse(refusals::bad_request) : ParseStep(NeedMore{});
        }
        if (head_bytes_ + line.size() + 2 > max_head_bytes_) {
          return refuse(overflowing_head(line));
        }
        head_bytes_ += line.size() + 2;
        if (auto step = read_head_line(line)) {
          return std::move(*step);
        }
        break;
      }
      case Stage::fixed_body:
      case Stage::chunk_data:
        take_body_bytes();
        if (body_left_ > 0) {
          return NeedMore{};
        }
        if (stage_ == Stage::fixed_body) {
          return complete();
        }
        stage_ = Stage::chunk_data_end;
        break;
      case Stage::chunk_data_end:
        if (pending() < 2) {
          return pending() == 1 && buffer_[consumed_] != '\r' ? refuse(refusals::bad_request)
                                                              : ParseStep(NeedMore{});
        }
        if (buffer_.compare(consumed_, 2, "\r\n") != 0) {
          return refuse(refusals::bad_request);
        }
        consumed_ += 2;
        scanned_ = consumed_;
        stage_ = Stage::chunk_size;
        break;
      case Stage::chunk_size: {
        std::string_view line;
        const Line status = take_line(line);
        if (status == Line::incomplete) {
          return pending() > kMaxChunkSizeLine ? refuse(refusals::bad_request)
                                               : ParseStep(NeedMore{});
        }
        if (status == Line::malformed || line.size() > kMaxChunkSizeLine) {
          return refuse(refusals::bad_request);
        }
        if (auto refusal = read_chunk_size(line)) {
          return refuse(*refusal);
        }
        break;
      }
    }
  }
}

// Lines end in CRLF. A bare LF is refused rather than tolerated: a reader in front of this
// server that split lines differently would see other requests than this one does. A malformed
// line comes back as its bytes before the line feed, unconsumed.
RequestParser::Line RequestParser::take_line(std::string_view& line) {
  const auto line_feed = buffer_.find('\n', scanned_);
  if (line_feed == std::string::npos) {
    scanned_ = buffer_.size();
    return Line::incomplete;
  }
  if (line_feed == consumed_ || buffer_[line_feed - 1] != '\r') {
    line = std::string_view(buffer_).substr(consumed_, line_feed - consumed_);
    return Line::malformed;
  }
  line = std::string_view(buffer_).substr(consumed_, line_feed - 1 - consumed_);
  consumed_ = scanned_ = line_feed + 1;
  return Line::complete;
}

std::optional<ParseStep> RequestParser::read_head_line(std::string_view line) {
  std::optional<Refusal> refusal;
  switch (stage_) {
    case Stage::request_line:
      // Empty lines before a request line are tolerated, as some clients send a CRLF after a body.
      if (line.empty()) {
        return std::nullopt;
      }
      refusal = read_request_line(line);
      // Set even when the line was bad, since refuse() below then overrides the stage.
      stage_ = Stage::header_fields;
      break;
    case Stage::header_fields:
      if (line.empty()) {
        return finish_head();
      }
      refusal = read_field_line(line, true);
      break;
    default:  // trailer fields: checked, then dropped
      if (line.empty()) {
        return complete();
      }
      refusal = read_field_line(line, false);
      break;
  }
  if (refusal) {
    return refuse(*refusal);
  }
  return std::nullopt;
}

std::optional<Refusal> RequestParser::read_request_line(std::string_view line) {
  const auto first_space = line.find(' ');
  // The version is everything after the second space, so a third space ends up in it and fails the
  // version check.
  const auto second_space =
      first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
  if (second_space == std::string_view::npos) {
    return refusals::bad_request;
  }
  const auto method = line.substr(0, first_space);
  const auto target = line.substr(first_space + 1, second_space - first_space - 1);
  const auto version = line.substr(second_space + 1);
  if (!text::is_token(method)) {
    return refusals::bad_request;
  }
  if (target.size() > max_target_bytes_) {
    return refusals::target_too_long;
  }
  if (!is_http_version(version)) {
    return refusals::bad_request;
  }
  // A well-formed but unsupported version such as "HTTP/2.0" gets its own refusal, unlike text
  // that is no version at all.
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    return refusals::version;
  }
  auto decoded = decode_target(target);
  if (!decoded) {
    return refusals::bad_request;
  }
  // request_ is filled only after every check on the line has passed. The views must be copied,
  // since they point into the buffer.
  request_.method = std::string(method);
  request_.target = std::string(target);
  request_.version = std::string(version);
  request_.path = std::move(decoded->path);
  request_.query = std::move(decoded->query);
  request_.params = std::move(decoded->params);
  return std::nullopt;
}

// The line must not be empty, as front() is read at once; read_head_line() takes empty lines as
// the end of the section.
std::optional<Refusal> RequestParser::read_field_line(std::string_view line, bool keep) {
  // A line that starts with whitespace continues the previous field (obsolete folding).
  if (text::is_whitespace(line.front())) {
    return refusals::bad_request;
  }
  // Only the first colon splits, so "Host: a:80" keeps "a:80" as its value.
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) {
    return refusals::bad_request;
  }
  const auto name = line.substr(0, colon);
  const auto value = text::trim_whitespace(line.substr(colon + 1));
  if (!text::is_token(name) ||
      !std::all_of(value.begin(), value.end(), text::is_field_value_char)) {
    return refusals::bad_request;
  }
  if (keep) {
    request_.headers.add(std::string(name), std::string(value));
  }
  return std::nullopt;
}

std::optional<ParseStep> RequestParser::finish_head() {
  const Headers& headers = request_.headers;
  const bool http11 = request_.version == "HTTP/1.1";
  const auto hosts = headers.count("Host");
  if (hosts > 1 || (http11 && hosts == 0)) {
    return refuse(refusals::bad_request);
  }
  request_.keep_alive = keeps_alive(headers, http11);

  const auto lengths = headers.count("Content-Length");
  const auto transfer_encodings = headers.count("Transfer-Encoding");
  if (lengths > 1 || (lengths == 1 && transfer_encodings > 0)) {
    return refuse(refusals::bad_request);
  }
  if (transfer_encodings > 0) {
    // HTTP/1.0 has no chunked framing, so its body length would be a guess.
    if (!http11) {
      return refuse(refusals::bad_request);
    }
    if (transfer_encodings > 1 ||
        !equals_ignoring_case(*headers.find("Transfer-Encoding"), "chunked")) {
      return refuse(refusals::transfer_encoding);
    }
  }
  // Bodies are never inflated: a small compressed body could grow without bound.
  if (has_content_encoding(headers)) {
    return refuse(refusals::compressed);
  }
  bool wants_continue = false;
  if (const auto expect = headers.find("Expect")) {
    if (headers.count("Expect") > 1 || !equals_ignoring_case(*expect, "100-continue")) {
      return refuse(refusals::expectation);
    }
    // An HTTP/1.0 client cannot know "100 Continue"; it sends its body regardless.
    wants_continue = http11;
  }
  std::size_t length = 0;
  if (lengths == 1) {
    const auto parsed = parse_content_length(*headers.find("Content-Length"));
    if (!parsed) {
      return refuse(refusals::bad_request);
    }
    if (const auto refusal = body_refusal(*parsed)) {
      return refuse(*refusal);
    }
    length = *parsed;
  }

  if (transfer_encodings > 0) {
    stage_ = Stage::chunk_size;
  } else if (length > 0) {
    stage_ = Stage::fixed_body;
    body_left_ = length;
  } else {
    return complete();
  }
  // A client that already sends its body has stopped waiting.
  if (wants_continue && pending() == 0) {
    return SendContinue{};
  }
  return std::nullopt;
}

std::optional<Refusal> RequestParser::read_chunk_size(std::string_view line) {
  std::size_t digits = 0;
  std::size_t size = 0;
  bool overflow = false;
  for (; digits < line.size() && text::hex_digit_value(line[digits]) >= 0; ++digits) {
    overflow = overflow || size > (std::numeric_limits<std::size_t>::max() >> 4);
    size = (size << 4) | static_cast<std::size_t>(text::hex_digit_value(line[digits]));
  }
  // Chunk extensions carry nothing this server uses; they only have to be well-formed text.
  const auto extensions = text::trim_whitespace(line.substr(digits));
  if (digits == 0 || (!extensions.empty() && extensions.front() != ';') ||
      !std::all_of(extensions.begin(), extensions.end(), text::is_field_value_char)) {
    return refusals::bad_request;
  }
  constexpr auto kMax = std::numeric_limits<std::size_t>::max();
  const bool too_many = overflow || size > kMax - request_.body.size();
  if (const auto refusal = body_refusal(too_many ? kMax : request_.body.size() + size)) {
    return refusal;
  }
  if (size == 0) {
    stage_ = Stage::trailer_fields;
  } else {
    stage_ = Stage::chunk_data;
    body_left_ = size;
  }
  return std::nullopt;
}

void RequestParser::take_body_bytes() {
  const auto count = std::min(pending(), body_left_);
  request_.body.append(buffer_, consumed_, count);
  consumed_ += count;
  // Body bytes may contain line feeds, so the line search must resume after them.
  scanned_ = consumed_;
  body_left_ -= count;
}

// A head over the limit is refused as soon as it is certain, without waiting for the line end;
// the target's own limit names the likelier fault when the request line itself overflows. Only
// the line's bytes up to the first one past the limit are judged, and never a carriage return
// that may end them, so the refusal does not depend on how the bytes were split.
Refusal RequestParser::overflowing_head(std::string_view line) const {
  line = line.substr(0, max_head_bytes_ - head_bytes_ + 1);
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  if (stage_ == Stage::request_line) {
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      auto target = line.substr(space + 1);
      target = target.substr(0, target.find(' '));
      if (target.size() > max_target_bytes_) {
        return refusals::target_too_long;
      }
    }
  }
  return refusals::head_too_large;
}

std::optional<Refusal> RequestParser::body_refusal(std::size_t size) {
  if (size <= max_body_bytes_ && (size <= max_uncounted_body_bytes_ || body_held_.grow_to(size))) {
    return std::nullopt;
  }
  const BodyAllowance& asked = allowance();
  if (asked.refused_at_head || (size > max_body_bytes_ && size > asked.max_bytes)) {
    refusal_fields_ = asked.refusal_fields;
    return asked.refused_at_head.value_or(asked.too_large);
  }
  if (body_held_.grow_to(size)) {
    return std::nullopt;
  }
  refusal_fields_ = asked.refusal_fields;
  // As the sentence says; bodies in flight end within the request timeout, so room is back by then.
  refusal_fields_.set("Retry-After", "60");
  return refusals::busy;
}

const BodyAllowance& RequestParser::allowance() {
  if (!allowance_) {
    allowance_ = body_allowance_ ? body_allowance_(request_) : BodyAllowance{max_body_bytes_};
  }
  return *allowance_;
}

ParseStep RequestParser::refuse(Refusal refusal) {
  stage_ = Stage::refused;
  refusal_ = refusal;
  std::string().swap(buffer_);
  consumed_ = scanned_ = 0;
  request_ = Request{};
  body_held_.release();
  return refusal;
}

ParseStep RequestParser::complete() {
  Request done = std::move(request_);
  request_ = Request{};
  stage_ = Stage::request_line;
  head_bytes_ = 0;
  body_left_ = 0;
  allowance_.reset();
  handed_over_ = std::move(body_held_);
  body_held_ = BodyBudget::Reservation(budget_);
  // An idle keep-alive connection should cost no buffer.
  if (consumed_ == buffer_.size()) {
    std::string().swap(buffer_);
    consumed_ = scanned_ = 0;
  }
  return done;
}

}  // namespace zavo::net
