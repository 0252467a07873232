/*
 * Splits a form body at each '&' and percent-decodes names and values separately, after the split,
 * so an encoded '&' or '=' stays part of its text.
 */
#include "http/form.h"

#include "net/request_target.h"

namespace zavo::http {

std::vector<std::pair<std::string, std::string>> parse_form(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!body.empty()) {
    const auto end = body.find('&');
    const std::string_view field = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (field.empty()) {
      continue;
    }
    // Only the first '=' splits: "a=b=c" gives "a" and "b=c", and a bare "a" gets an empty value.
    const auto equals = field.find('=');
    auto name = net::percent_decode(field.substr(0, equals), true);
    auto value = net::percent_decode(
        equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1), true);
    if (name && value) {
      fields.emplace_back(std::move(*name), std::move(*value));
    }
  }
  return fields;
}

}  // namespace zavo::http
