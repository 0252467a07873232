#include "website/web_address.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace zavo::website {
namespace {

constexpr std::string_view kNotAWebsite = "That address isn't a website ZAVO ONE can read.";
constexpr std::string_view kUserInfo =
    "Take the user name out of that address; ZAVO ONE reads public pages only.";

// ASCII only, so the result doesn't depend on the process locale as std::tolower does.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// RFC 3986 scheme: a letter, then letters, digits, "+", "-", ".".
bool is_scheme(std::string_view text) {
  return !text.empty() && is_alpha(text[0]) && std::all_of(text.begin(), text.end(), [](char c) {
    return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
  });
}

bool is_host_char(char c) {
  return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_';
}

// Bytes a request line can't carry as they are: controls, spaces, non-ASCII and a few
// delimiters, percent-encoded as browsers do.
std::string encode_target(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and shift
    // to an index outside kHex. With it, 0xC3 gives "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' ||
        c == '}' || c == '^' || c == '|') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      // "%" passes unchanged, so text that is already encoded isn't encoded twice: "%20" stays
      // "%20".
      out += c;
    }
  }
  return out;
}

// RFC 3986 section 5.2.4.
std::string remove_dot_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 1;  // after the leading "/"
  // The "<=" lets a path ending in "/" yield one last empty segment, which keeps the slash: for
  // "/a/" the second round starts at 3, finds nothing left and pushes "".
  while (start <= path.size()) {
    const auto slash = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, slash - start);
    const bool last = slash == path.size();
    // "/a/b/../c" pushes a and b, drops b, then adds c, giving "/a/c". At the root there is
    // nothing to drop, so "/../x" becomes "/x".
    if (segment == "..") {
      if (!segments.empty()) {
        segments.pop_back();
      }
      // A final ".." or "." names a directory, so an empty segment keeps the slash: "/a/b/.."
      // becomes "/a/", not "/a".
      if (last) {
        segments.push_back("");
      }
    } else if (segment == ".") {
      if (last) {
        segments.push_back("");
      }
    } else {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto segment : segments) {
    out += '/';
    out += segment;
  }
  return out.empty() ? "/" : out;
}

// "/path?query" from what follows the authority, without the fragment.
std::string make_target(std::string_view rest) {
  // The fragment goes first, since a "?" after "#" belongs to it.
  rest = rest.substr(0, rest.find('#'));
  const auto query_at = std::min(rest.find('?'), rest.size());
  std::string path(rest.substr(0, query_at));
  // Only the path is rewritten; a backslash or ".." in the query is data and stays.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') {
    path.insert(path.begin(), '/');
  }
  return encode_target(remove_dot_segments(path)) + encode_target(rest.substr(query_at));
}

std::variant<WebAddress, std::string> read_authority(std::string scheme, std::string_view authority,
                                                     std::string_view rest) {
  if (authority.find('@') != std::string_view::npos) {
    return std::string(kUserInfo);
  }
  WebAddress address{std::move(scheme), {}, 0, make_target(rest)};
  std::string_view port_text;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) {
      return std::string(kNotAWebsite);
    }
    // For "[2001:DB8::1]:8443" the host becomes "2001:db8::1" and ":8443" is left after the
    // bracket. Other text there is refused.
    address.host = lowercase(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) {
      return std::string(kNotAWebsite);
    }
    port_text = after.empty() ? after : after.substr(1);
    const bool hex_or_colon = std::all_of(address.host.begin(), address.host.end(), [](char c) {
      return is_digit(c) || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
    });
    if (address.host.find(':') == std::string::npos || !hex_or_colon) {
      return std::string(kNotAWebsite);
    }
  } else {
    const auto colon = authority.find(':');
    address.host = lowercase(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port_text = authority.substr(colon + 1);
    }
    // Dropping a final dot gives "example.nz." and "example.nz" the same host. It happens before
    // the empty check, so "." alone is refused.
    if (address.host.ends_with('.')) {
      address.host.pop_back();
    }
    if (address.host.empty() || address.host.size() > 253 ||
        !std::all_of(address.host.begin(), address.host.end(), is_host_char) ||
        address.host.find("..") != std::string::npos || address.host.starts_with('.')) {
      return std::string(kNotAWebsite);
    }
  }
  // No port and a bare colon, as in "example.nz:", both mean the scheme's default.
  if (port_text.empty()) {
    address.port = address.tls() ? 443 : 80;
  } else {
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // from_chars takes no sign or space and reports a number too big for unsigned. Comparing end
    // with the end of the text refuses "80x", and the range check has to come before the cast,
    // which would turn 65536 into 0.
    if (error != std::errc() || end != port_text.data() + port_text.size() || port == 0 ||
        port > 65535) {
      return std::string(kNotAWebsite);
    }
    address.port = static_cast<std::uint16_t>(port);
  }
  return address;
}

// "scheme://authority/rest", the scheme already known to be there.
std::variant<WebAddress, std::string> read_absolute(std::string_view text) {
  const auto colon = text.find(':');
  std::string scheme = lowercase(text.substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return std::string(kNotAWebsite);
  }
  std::string_view rest = text.substr(colon + 1);
  // Browsers read "http:\\host" and "http:/host" as "http://host" for web schemes.
  std::size_t slashes = 0;
  while (slashes < rest.size() && (rest[slashes] == '/' || rest[slashes] == '\\')) {
    ++slashes;
  }
  if (slashes == 0) {
    return std::string(kNotAWebsite);
  }
  rest.remove_prefix(slashes);
  // A backslash ends the host as well; make_target turns it into "/" afterwards.
  const auto end = std::min(rest.find_first_of("/\\?#"), rest.size());
  return read_authority(std::move(scheme), rest.substr(0, end), rest.substr(end));
}

// A space in a path is encoded like a browser does; control characters are never typed.
bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

}  // namespace

std::variant<WebAddress, std::string> read_web_address(std::string_view typed) {
  const std::string_view text = trim(typed);
  // Checked after trimming, so a newline pasted at the end does no harm while one in the middle is
  // refused.
  if (text.empty() || text.size() > 2048 || has_control(text)) {
    return std::string(kNotAWebsite);
  }
  if (text.starts_with("//")) {
    return read_absolute("https:" + std::string(text));
  }
  // "name:" is a scheme unless it is a host followed by a port ("example.nz:8080/...").
  const auto colon = text.find(':');
  // A colon after the first "/", "?" or "#", as in "example.nz/a:b", says nothing about a scheme.
  const auto delimiter = text.find_first_of("/?#");
  if (colon != std::string_view::npos &&
      (delimiter == std::string_view::npos || colon < delimiter)) {
    const std::string_view before = text.substr(0, colon);
    const std::string_view after = text.substr(colon + 1);
    const std::string_view port = after.substr(0, after.find_first_of("/?#"));
    const bool host_and_port = !port.empty() && std::all_of(port.begin(), port.end(), is_digit);
    const bool user_and_password = port.find('@') != std::string_view::npos;
    if (is_scheme(before) && !host_and_port && !user_and_password) {
      return read_absolute(text);
    }
  }
  return read_absolute("https://" + std::string(text));
}

std::variant<WebAddress, std::string> resolve_location(const WebAddress& base,
                                                       std::string_view location) {
  const std::string_view text = trim(location);
  if (text.empty()) {
    return std::string(kNotAWebsite);
  }
  // Unlike typed text, a Location is a URI reference, so "example.nz:8080" here means a scheme
  // named "example.nz" and is refused.
  const auto colon = text.find(':');
  const auto delimiter = text.find_first_of("/?#");
  if (colon != std::string_view::npos &&
      (delimiter == std::string_view::npos || colon < delimiter) &&
      is_scheme(text.substr(0, colon))) {
    return read_absolute(text);
  }
  if (text.starts_with("//") || text.starts_with("\\\\")) {
    return read_absolute(base.scheme + ":" + std::string(text));
  }
  WebAddress address = base;
  if (text.starts_with('/') || text.starts_with('\\')) {
    address.target = make_target(text);
    return address;
  }
  const std::string_view base_target = base.target;
  const std::string_view base_path = base_target.substr(0, base_target.find('?'));
  // A fragment alone points into the same page, so the base's query stays too.
  if (text.starts_with('#')) {
    return address;
  }
  if (text.starts_with('?')) {
    address.target = make_target(std::string(base_path) + std::string(text));
    return address;
  }
  // With the base path "/a/b", "c" joins the directory "/a/" and gives "/a/c", and "../c" gives
  // "/c".
  const std::string directory(base_path.substr(0, base_path.rfind('/') + 1));
  address.target = make_target(directory + std::string(text));
  return address;
}

std::string host_header(const WebAddress& address) {
  // An IPv6 host is stored bare, so it gets its brackets back; otherwise its colons would run into
  // the port's.
  std::string host =
      address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
  if (!address.default_port()) {
    host += ":" + std::to_string(address.port);
  }
  return host;
}

std::string to_string(const WebAddress& address) {
  return address.scheme + "://" + host_header(address) + address.target;
}

}  // namespace zavo::website
