// A plain reading of an address as a browser reads it: the WHATWG URL standard's basic URL
// parser with no base URL, for the parts that decide where the browser goes (scheme, userinfo,
// host, port) and the path, query and fragment after them. Written apart from the shell's own
// checks so that the fuzz targets can hold those checks against it.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::fuzz {

struct Url {
  std::string scheme;  // lower case
  // As written, when the authority holds an "@" (the userinfo runs to the last one).
  std::optional<std::string> userinfo;
  // As written, when a ":" follows the host, even an empty or default port.
  std::optional<std::string> port;
  // The host when it is an ASCII domain name, lower case; nothing for an IP address and for a
  // host that needs Unicode (IDNA) mapping, which this model does not attempt.
  std::optional<std::string> domain;
  std::string path;  // "\" read as "/"; "/" when empty
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

namespace url_detail {

inline bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

inline bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}

inline int hex_value(char c) {
  if (is_ascii_digit(c)) {
    return c - '0';
  }
  return (c | 0x20) - 'a' + 10;
}

// "%" and two hex digits become that byte; any other "%" stays.
inline std::string percent_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex_digit(text[i + 1]) &&
        is_ascii_hex_digit(text[i + 2])) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// The standard's forbidden domain code points, for ASCII text.
inline bool is_forbidden_in_domain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F ||
         std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

// True when the last label (a trailing empty one aside) is a number: the host is then read as
// an IPv4 address, or fails.
inline bool ends_in_a_number(std::string_view domain) {
  if (domain.ends_with('.')) {
    domain.remove_suffix(1);
  }
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) {
    return false;
  }
  bool digits_only = true;
  for (const char c : last) {
    digits_only = digits_only && is_ascii_digit(c);
  }
  if (digits_only) {
    return true;
  }
  if (last.starts_with("0x") || last.starts_with("0X")) {
    bool hex_only = true;
    for (const char c : last.substr(2)) {
      hex_only = hex_only && is_ascii_hex_digit(c);
    }
    return hex_only;
  }
  return false;
}

}  // namespace url_detail

// Nothing when the parser fails, i.e. the browser would open nothing. Schemes other than
// "https" come back with only the scheme: the checks under test accept https alone.
inline std::optional<Url> parse_url(std::string_view raw) {
  using namespace url_detail;
  // Leading and trailing C0 controls and spaces go, then every tab and newline.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) {
    raw.remove_prefix(1);
  }
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) {
    raw.remove_suffix(1);
  }
  std::string input;
  for (const char c : raw) {
    if (c != '\t' && c != '\n' && c != '\r') {
      input += c;
    }
  }

  // Scheme: an ASCII letter, then letters, digits, "+", "-" and ".", up to ":".
  if (input.empty() || !is_ascii_alpha(input[0])) {
    return std::nullopt;
  }
  std::size_t i = 1;
  while (i < input.size() && (is_ascii_alpha(input[i]) || is_ascii_digit(input[i]) ||
                              input[i] == '+' || input[i] == '-' || input[i] == '.')) {
    ++i;
  }
  if (i == input.size() || input[i] != ':') {
    return std::nullopt;
  }
  Url url;
  url.scheme = lower(std::string_view(input).substr(0, i));
  if (url.scheme != "https") {
    return url;
  }
  ++i;

  // A special scheme skips every "/" and "\" before the authority, which ends at the first
  // "/", "\", "?" or "#".
  while (i < input.size() && (input[i] == '/' || input[i] == '\\')) {
    ++i;
  }
  const std::size_t authority_end = std::min(input.find_first_of("/\\?#", i), input.size());
  std::string_view authority = std::string_view(input).substr(i, authority_end - i);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    url.userinfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }

  // The port starts at the first ":" outside "[...]".
  std::size_t colon = std::string_view::npos;
  bool in_brackets = false;
  for (std::size_t k = 0; k < authority.size() && colon == std::string_view::npos; ++k) {
    if (authority[k] == '[') {
      in_brackets = true;
    } else if (authority[k] == ']') {
      in_brackets = false;
    } else if (authority[k] == ':' && !in_brackets) {
      colon = k;
    }
  }
  const std::string_view host = authority.substr(0, colon);
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    unsigned long value = 0;
    for (const char c : port) {
      if (!is_ascii_digit(c)) {
        return std::nullopt;
      }
      value = std::min(value * 10 + static_cast<unsigned long>(c - '0'), 65536UL);
    }
    if (value > 65535) {
      return std::nullopt;
    }
    url.port = std::string(port);
  }

  if (host.empty()) {
    return std::nullopt;
  }
  if (host.front() == '[') {
    if (host.back() != ']') {
      return std::nullopt;
    }
  } else {
    const std::string decoded = percent_decode(host);
    bool ascii = true;
    for (const char c : decoded) {
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii) {
      for (const char c : decoded) {
        if (is_forbidden_in_domain(c)) {
          return std::nullopt;
        }
      }
      if (!ends_in_a_number(decoded)) {
        url.domain = lower(decoded);
      }
    }
  }

  // Path, then query after "?", then fragment after "#".
  const std::string_view rest = std::string_view(input).substr(authority_end);
  const std::size_t hash = rest.find('#');
  const std::string_view before_fragment = rest.substr(0, hash);
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
  }
  const std::size_t question = before_fragment.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(before_fragment.substr(question + 1));
  }
  url.path = std::string(before_fragment.substr(0, question));
  for (char& c : url.path) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (url.path.empty()) {
    url.path = "/";
  }
  return url;
}

}  // namespace zavo::fuzz
