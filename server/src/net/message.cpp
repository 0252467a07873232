/*
 * Looks up and edits header fields, finds query parameters, fills response bodies and names
 * statuses. Header names are matched through equals_ignoring_case, while Request::param matches
 * keys exactly. Both lookups scan in order and return views into the stored strings, so changing
 * or destroying the message can leave them dangling. A response holds its whole text through
 * set_body, or a source through stream that ReplyMaker::answer hands on.
 */
#include "net/message.h"

#include <algorithm>

namespace zavo::net {

namespace {

// Changes ASCII letters only, whatever the locale, so bytes above 127 must match exactly.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal reads as many characters from b as a
  // has, and would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

void Headers::add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

void Headers::set(std::string name, std::string value) {
  const auto same_name = [&name](const Field& field) {
    return equals_ignoring_case(field.first, name);
  };
  const auto first = std::find_if(fields_.begin(), fields_.end(), same_name);
  if (first == fields_.end()) {
    add(std::move(name), std::move(value));
    return;
  }
  // Erasing only after first keeps that iterator valid for the assignment. The assignment comes
  // last because same_name reads name by reference, so moving it sooner would spoil the
  // comparison. Setting X on the fields A, X, B, x leaves A, X, B.
  fields_.erase(std::remove_if(std::next(first), fields_.end(), same_name), fields_.end());
  *first = {std::move(name), std::move(value)};
}

std::optional<std::string_view> Headers::find(std::string_view name) const {
  for (const auto& [field_name, value] : fields_) {
    if (equals_ignoring_case(field_name, name)) {
      // The binding is a reference, so the view points into the stored field; an empty value still
      // counts as found, unlike nullopt.
      return value;
    }
  }
  return std::nullopt;
}

// RequestParser relies on this to refuse a repeated Host or Content-Length, which find alone would
// hide.
std::size_t Headers::count(std::string_view name) const {
  return static_cast<std::size_t>(std::count_if(
      fields_.begin(), fields_.end(),
      [name](const Field& field) { return equals_ignoring_case(field.first, name); }));
}

std::optional<std::string_view> Request::param(std::string_view key) const {
  for (const auto& [name, value] : params) {
    if (name == key) {
      return value;
    }
  }
  return std::nullopt;
}

void Response::set_body(std::string new_body, std::string_view content_type) {
  body = std::move(new_body);
  // Using set rather than add lets a second call replace the type instead of sending two.
  headers.set("Content-Type", std::string(content_type));
}

StreamSink Response::stream(std::string_view content_type) {
  // Drops text from an earlier set_body, since the sink's pieces are now the body.
  body.clear();
  headers.set("Content-Type", std::string(content_type));
  auto ends = open_stream();
  stream_source = std::move(ends.source);
  return std::move(ends.sink);
}

// Each phrase is a string literal, so the returned view never dangles.
std::string_view reason_phrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Content";
    case 423:
      return "Locked";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "";
  }
}

}  // namespace zavo::net
