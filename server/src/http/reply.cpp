/*
 * Builds error bodies, JSON text and the two kinds of failure reply, which differ only in the
 * keep_changes flag that Router::run reads before it commits.
 */
#include "http/reply.h"

namespace zavo::http {

nlohmann::json error_body(std::string_view message) {
  return {{"message", message}};
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply Reply::fail(int status, std::string_view message) {
  return {status, error_body(message), false, {}};
}

Reply Reply::refused(int status, std::string_view message) {
  return {status, error_body(message), true, {}};
}

}  // namespace zavo::http
