#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zavo::website {

struct ResponseHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

  // The first header of that (lower-case) name.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Reads one HTTP/1.1 response as its bytes arrive: the head, then a body framed by
// Content-Length, chunked transfer coding or the end of the connection. A body over
// `max_body` bytes is refused as soon as that is known.
class ResponseReader {
 public:
  enum class Progress { more, head_read, done };

  explicit ResponseReader(std::size_t max_body) : max_body_(max_body) {}

  // Takes the next bytes received. `head_read` comes once, when the head is complete (the
  // caller may stop there); `done` when the whole body has been read.
  std::variant<Progress, std::string> take(std::string_view bytes);
  // The website closed the connection: done if that ends the body, otherwise a sentence.
  std::variant<Progress, std::string> take_end();

  const ResponseHead& head() const { return head_; }
  std::string& body() { return body_; }

 private:
  enum class Stage {
    head,
    sized_body,
    chunk_size,
    chunk_data,
    chunk_data_end,
    trailers,
    body_to_end,
    done
  };

  std::optional<std::string> read_head(std::string_view head_text);
  std::optional<std::string> add_body(std::string_view bytes);
  // Takes one CRLF-ended line from the pending bytes.
  std::optional<std::string> take_line();
  std::variant<Progress, std::string> step();

  std::size_t max_body_;
  Stage stage_ = Stage::head;
  bool head_reported_ = false;
  std::string pending_;
  ResponseHead head_;
  std::string body_;
  std::size_t left_ = 0;  // bytes of the sized body or of the current chunk
};

// "That page is larger than 2 MB." for the limit in bytes.
std::string too_large_sentence(std::size_t max_bytes);

}  // namespace zavo::website
