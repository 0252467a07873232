#include "http/reply.h"

namespace zavo::http {

nlohmann::json error_body(std::string_view message) {
  return {{"message", message}};
}

Reply Reply::fail(int status, std::string_view message) {
  return {status, error_body(message), false};
}

Reply Reply::refused(int status, std::string_view message) {
  return {status, error_body(message), true};
}

}  // namespace zavo::http
