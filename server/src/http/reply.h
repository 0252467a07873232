#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zavo::http {

// A reply that is not JSON: a file's bytes, their media type and header fields of their own.
struct Bytes {
  std::string content;
  std::string media_type;
  std::vector<std::pair<std::string, std::string>> headers;
};

// What a handler answers. A failure carries one plain sentence for the console to show.
struct Reply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  // A refusal keeps what the handler wrote (the audit record of the refusal, a failed import's
  // note); any other failure is rolled back.
  bool keep_changes = true;
  // When set, sent instead of `body`: JSON text the handler put together from parts it wrote
  // earlier with json_text(), on paths too busy to build the whole document each time.
  std::string text;
  // When set, sent instead of JSON (a picture).
  std::optional<Bytes> bytes = {};

  static Reply ok(nlohmann::json body) { return {200, std::move(body), true, {}}; }
  static Reply ok_bytes(Bytes bytes) { return {200, {}, true, {}, std::move(bytes)}; }
  static Reply ok_text(std::string json) { return {200, {}, true, std::move(json)}; }
  static Reply fail(int status, std::string_view message);
  static Reply refused(int status, std::string_view message);
  bool failed() const { return status >= 400; }
};

nlohmann::json error_body(std::string_view message);

// The JSON text of a value as replies carry it. Bad UTF-8 is replaced rather than refused: stored
// text from outside must never make a reply impossible to write.
std::string json_text(const nlohmann::json& value);

}  // namespace zavo::http
