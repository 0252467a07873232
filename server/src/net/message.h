#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/stream.h"

namespace zavo::net {

// Header fields in the order they came or were added. Names compare without case; duplicates are
// kept, because some fields (Set-Cookie) must repeat.
class Headers {
 public:
  using Field = std::pair<std::string, std::string>;
  using const_iterator = std::vector<Field>::const_iterator;

  void add(std::string name, std::string value);
  // Replaces every field of that name: the first keeps its place, the others go.
  void set(std::string name, std::string value);
  // The first field of that name.
  std::optional<std::string_view> find(std::string_view name) const;
  std::size_t count(std::string_view name) const;
  bool has(std::string_view name) const { return count(name) > 0; }
  std::size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }

  const_iterator begin() const { return fields_.begin(); }
  const_iterator end() const { return fields_.end(); }

 private:
  std::vector<Field> fields_;
};

struct Request {
  std::string method;   // "GET", "POST", ... as sent (methods are case-sensitive)
  std::string target;   // as sent, e.g. "/v1/quen/calls?outcome=booked"
  std::string version;  // "HTTP/1.1" or "HTTP/1.0"
  std::string path;     // percent-decoded path without the query
  std::string query;    // raw text after '?', without it
  std::vector<std::pair<std::string, std::string>> params;  // decoded, in order ('+' is a space)
  Headers headers;
  std::string body;  // de-chunked
  // Whether the client wants the connection kept open after the reply.
  bool keep_alive = true;
  std::string remote_address;
  int remote_port = 0;
  std::string local_address;
  int local_port = 0;

  std::optional<std::string_view> header(std::string_view name) const { return headers.find(name); }
  // The first parameter of that name.
  std::optional<std::string_view> param(std::string_view key) const;
};

struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  // Set by stream(): the body follows piece by piece after the handler has returned.
  StreamSource stream_source;

  void set_body(std::string body, std::string_view content_type);
  // Answers with a body of `content_type` that the returned sink sends piece by piece, from any
  // thread, with no worker waiting on it; the status and headers go out when the handler returns.
  StreamSink stream(std::string_view content_type);
  bool streamed() const { return static_cast<bool>(stream_source); }
};

// ASCII case-insensitive comparison, as header names and most header values compare.
bool equals_ignoring_case(std::string_view a, std::string_view b);

// The standard reason phrase of a status ("Not Found"), or "" for one without.
std::string_view reason_phrase(int status);

}  // namespace zavo::net
