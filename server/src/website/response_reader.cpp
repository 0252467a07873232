/*
 * Parses an HTTP response piece by piece as a state machine. New bytes are appended to `pending_`,
 * and step() lets the current stage consume them from the front until it needs more, has something
 * to report or fails. read_head() picks the stage that matches how the body is framed, and the
 * body stages move bytes into `body_` within the size limit. A string result is a failure sentence
 * for the user. After `head_read`, body bytes may still be waiting in `pending_`, so the caller
 * has to call again to have them processed.
 */
#include "website/response_reader.h"

#include <algorithm>
#include <charconv>

namespace zavo::website {
namespace {

// Bounds how much is buffered while the end of the head hasn't been found.
constexpr std::size_t kMaxHead = 64 * 1024;
// Bounds an unfinished chunk-size or trailer line.
constexpr std::size_t kMaxLine = 4 * 1024;
constexpr std::string_view kUnreadable = "That website answered in a way ZAVO ONE can't read.";
constexpr std::string_view kCutOff =
    "That website stopped sending the page before it was complete.";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

template <typename Number>
std::optional<Number> read_number(std::string_view text, int base) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be the number: "12a" stops early and is refused, as are an empty text and
  // a value too big for the type.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Where the empty line that ends the head starts, and where what follows it starts.
std::optional<std::pair<std::size_t, std::size_t>> find_head_end(std::string_view text) {
  // Bare line feeds are accepted as well as CRLF. For "A\r\nB\r\n\r\n" the result is 6 and 8: the
  // head is the first 6 bytes and the body starts at 8.
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == '\n') {
      return std::pair{at + 1, at + 2};
    }
    if (at + 2 < text.size() && text[at + 1] == '\r' && text[at + 2] == '\n') {
      return std::pair{at + 1, at + 3};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> ResponseHead::header(std::string_view name) const {
  // The comparison is exact, so `name` must be in lower case like the stored names. The view
  // returned points into `headers` and lasts only until they change.
  for (const auto& [key, value] : headers) {
    if (key == name) {
      return std::string_view(value);
    }
  }
  return std::nullopt;
}

std::string too_large_sentence(std::size_t max_bytes) {
  constexpr std::size_t kMegabyte = 1024 * 1024;
  // Megabytes are used only for exact multiples; other limits are rounded up to whole kilobytes,
  // so 1500 bytes reads as 2 KB.
  if (max_bytes >= kMegabyte && max_bytes % kMegabyte == 0) {
    return "That page is larger than " + std::to_string(max_bytes / kMegabyte) + " MB.";
  }
  return "That page is larger than " + std::to_string((max_bytes + 1023) / 1024) + " KB.";
}

std::optional<std::string> ResponseReader::read_head(std::string_view head_text) {
  // An interim answer may have filled this already, and its headers must not mix with those of the
  // real one.
  head_ = {};
  std::size_t line_start = 0;
  bool first = true;
  while (line_start < head_text.size()) {
    auto line_end = std::min(head_text.find('\n', line_start), head_text.size());
    std::string_view line = head_text.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (first) {
      first = false;
      // "HTTP/1.1 200 OK"
      if (!line.starts_with("HTTP/1.") || line.size() < 12 || line[8] != ' ') {
        return std::string(kUnreadable);
      }
      const auto status = read_number<int>(line.substr(9, 3), 10);
      // Anything after the three digits must start with a space, which refuses a status like
      // "2000".
      if (!status || (line.size() > 12 && line[12] != ' ')) {
        return std::string(kUnreadable);
      }
      head_.status = *status;
      continue;
    }
    // A line that starts with white space continues the header before it and is joined to its
    // value with one space. Without an earlier header there is nothing to continue.
    if (line.starts_with(' ') || line.starts_with('\t')) {
      if (head_.headers.empty()) {
        return std::string(kUnreadable);
      }
      head_.headers.back().second += " " + std::string(trim(line));
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      return std::string(kUnreadable);
    }
    head_.headers.emplace_back(lowercase(line.substr(0, colon)),
                               std::string(trim(line.substr(colon + 1))));
  }
  if (head_.status < 100 || head_.status > 599) {
    return std::string(kUnreadable);
  }

  // These statuses have no body whatever their headers say, so the length headers are not looked
  // at.
  if (head_.status < 200 || head_.status == 204 || head_.status == 304) {
    stage_ = Stage::done;
    return std::nullopt;
  }
  // Chunked coding is checked before Content-Length and wins when both are present. Another
  // coding, or a list such as "gzip, chunked", is refused because nothing here can decode it.
  if (const auto coding = head_.header("transfer-encoding")) {
    if (lowercase(trim(*coding)) != "chunked") {
      return std::string(kUnreadable);
    }
    stage_ = Stage::chunk_size;
    return std::nullopt;
  }
  std::optional<std::size_t> length;
  // This goes through the headers itself because header() shows only the first. Repeated lengths
  // must agree: 5 and 5 is accepted, 5 and 6 is refused.
  for (const auto& [key, value] : head_.headers) {
    if (key != "content-length") {
      continue;
    }
    const auto this_length = read_number<std::size_t>(trim(value), 10);
    if (!this_length || (length && *length != *this_length)) {
      return std::string(kUnreadable);
    }
    length = this_length;
  }
  if (length) {
    stage_ = Stage::sized_body;
    left_ = *length;
  } else {
    // With no framing given, only the end of the connection marks the end of the body, so
    // take_end() has to finish it.
    stage_ = Stage::body_to_end;
  }
  return std::nullopt;
}

std::optional<std::string> ResponseReader::add_body(std::string_view bytes) {
  // Checked before appending, so a refused piece is not added to the body.
  if (body_.size() + bytes.size() > max_body_) {
    return too_large_sentence(max_body_);
  }
  body_.append(bytes);
  return std::nullopt;
}

std::optional<std::string> ResponseReader::take_line() {
  const auto end = pending_.find('\n');
  // No value means the line is still incomplete, and `pending_` is kept for the next call. That
  // differs from an empty string, which is a complete blank line.
  if (end == std::string::npos) {
    return std::nullopt;
  }
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  if (line.ends_with('\r')) {
    line.pop_back();
  }
  return line;
}

std::variant<ResponseReader::Progress, std::string> ResponseReader::step() {
  while (true) {
    switch (stage_) {
      case Stage::head: {
        const auto end = find_head_end(pending_);
        if (!end) {
          if (pending_.size() > kMaxHead) {
            return std::string(kUnreadable);
          }
          return Progress::more;
        }
        // The limit is tested again here because one large read can bring an oversized head
        // together with its end.
        if (end->first > kMaxHead) {
          return std::string(kUnreadable);
        }
        // The view points into `pending_`, so the head must be parsed before those bytes are
        // erased.
        if (auto failure = read_head(std::string_view(pending_).substr(0, end->first))) {
          return std::move(*failure);
        }
        pending_.erase(0, end->second);
        // A switch to another protocol is not followed by a normal response. This test must come
        // before the one for interim answers, which would accept 101.
        if (head_.status == 101) {
          return std::string(kUnreadable);
        }
        if (head_.status < 200) {
          // read_head() set the stage to done for this status, so it has to be set back for the
          // next head to be read.
          stage_ = Stage::head;  // an interim answer; the real one follows
          continue;
        }
        if (!head_reported_) {
          head_reported_ = true;
          return Progress::head_read;
        }
        continue;
      }
      case Stage::sized_body: {
        // A declared length over the limit is refused before any of the body is collected.
        if (left_ > max_body_) {
          return too_large_sentence(max_body_);
        }
        // Takes no more than the body still needs: with 10 bytes left and 4 pending, 6 remain and
        // more is asked for. A length of 0 goes straight to done.
        const std::size_t size = std::min(left_, pending_.size());
        if (auto failure = add_body(std::string_view(pending_).substr(0, size))) {
          return std::move(*failure);
        }
        pending_.erase(0, size);
        left_ -= size;
        if (left_ > 0) {
          return Progress::more;
        }
        stage_ = Stage::done;
        continue;
      }
      case Stage::chunk_size: {
        const auto line = take_line();
        if (!line) {
          return pending_.size() > kMaxLine
                     ? std::variant<Progress, std::string>(std::string(kUnreadable))
                     : Progress::more;
        }
        // A chunk extension after ";" is ignored, so "1a;name=x" gives "1a", a chunk of 26 bytes.
        const std::string_view size_text = trim(std::string_view(*line).substr(0, line->find(';')));
        const auto size =
            size_text.size() <= 15 ? read_number<std::size_t>(size_text, 16) : std::nullopt;
        if (!size) {
          return std::string(kUnreadable);
        }
        // Testing the chunk alone first keeps the sum within twice the limit.
        if (*size > max_body_ || body_.size() + *size > max_body_) {
          return too_large_sentence(max_body_);
        }
        left_ = *size;
        // A chunk of size zero marks the end of the data; only trailer lines may follow.
        stage_ = left_ == 0 ? Stage::trailers : Stage::chunk_data;
        continue;
      }
      case Stage::chunk_data: {
        const std::size_t size = std::min(left_, pending_.size());
        if (auto failure = add_body(std::string_view(pending_).substr(0, size))) {
          return std::move(*failure);
        }
        pending_.erase(0, size);
        left_ -= size;
        if (left_ > 0) {
          return Progress::more;
        }
        stage_ = Stage::chunk_data_end;
        continue;
      }
      // The line break after the chunk's data has its own stage because it may arrive in a later
      // read than the data.
      case Stage::chunk_data_end: {
        const auto line = take_line();
        if (!line) {
          // Up to two bytes may be an unfinished CRLF; more than that without a line feed can't be
          // the blank line expected here.
          return pending_.size() > 2 ? std::variant<Progress, std::string>(std::string(kUnreadable))
                                     : Progress::more;
        }
        if (!line->empty()) {
          return std::string(kUnreadable);
        }
        stage_ = Stage::chunk_size;
        continue;
      }
      case Stage::trailers: {
        const auto line = take_line();
        if (!line) {
          return pending_.size() > kMaxLine
                     ? std::variant<Progress, std::string>(std::string(kUnreadable))
                     : Progress::more;
        }
        // Trailer lines are read and dropped, not added to the head; the blank line ends the
        // response.
        if (line->empty()) {
          stage_ = Stage::done;
        }
        continue;
      }
      case Stage::body_to_end: {
        if (auto failure = add_body(pending_)) {
          return std::move(*failure);
        }
        pending_.clear();
        // This stage can't know that the body is complete, so it asks for more even when nothing
        // was pending.
        return Progress::more;
      }
      case Stage::done:
        // Bytes that arrive after the end of the response are dropped.
        pending_.clear();
        if (!head_reported_) {
          head_reported_ = true;
          return Progress::head_read;
        }
        return Progress::done;
    }
  }
}

std::variant<ResponseReader::Progress, std::string> ResponseReader::take(std::string_view bytes) {
  pending_.append(bytes);
  return step();
}

std::variant<ResponseReader::Progress, std::string> ResponseReader::take_end() {
  // Bytes still waiting are processed first, and the close is judged only if they leave the reader
  // wanting more. If this reports `head_read`, the caller must call again for the body.
  auto progress = step();
  if (std::holds_alternative<std::string>(progress) ||
      std::get<Progress>(progress) != Progress::more) {
    return progress;
  }
  if (stage_ == Stage::body_to_end) {
    stage_ = Stage::done;
    return Progress::done;
  }
  // Nothing is pending and no final head was seen. This also covers a close right after an interim
  // answer.
  if (stage_ == Stage::head && pending_.empty() && !head_reported_) {
    return std::string("That website closed the connection without answering.");
  }
  return std::string(kCutOff);
}

}  // namespace zavo::website
