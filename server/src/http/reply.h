#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zavo::http {

// What a handler answers. A failure carries one plain sentence for the console to show.
struct Reply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  // A refusal keeps what the handler wrote (the audit record of the refusal, a failed import's
  // note); any other failure is rolled back.
  bool keep_changes = true;

  static Reply ok(nlohmann::json body) { return {200, std::move(body), true}; }
  static Reply fail(int status, std::string_view message);
  static Reply refused(int status, std::string_view message);
  bool failed() const { return status >= 400; }
};

nlohmann::json error_body(std::string_view message);

}  // namespace zavo::http
