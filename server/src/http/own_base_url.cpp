/*
 * Decides whether a Host header names this server and builds the base URL from that answer.
 * own_base_url asks is_own_host first and echoes the header only on a yes; otherwise it composes
 * the URL from the local address and port. authorities_of stands apart and turns a URL into forms
 * that a Host header can be compared with.
 */
#include "http/own_base_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zavo::http {
namespace {

// A colon marks an IPv6 address, so "::1" becomes "[::1]" and a port can follow it.
std::string address_for_url(std::string_view address) {
  if (address.find(':') != std::string_view::npos) {
    return "[" + std::string(address) + "]";
  }
  return std::string(address);
}

bool equal_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool is_own_host(std::string_view header, std::string_view local_address, int local_port) {
  std::string_view host = header;
  // Without a port the header means 80, the http default.
  int port = 80;
  const auto colon = header.rfind(':');
  // A "]" after the last colon puts that colon inside an IPv6 literal: "[::1]" has no port,
  // "[::1]:8080" has one.
  if (colon != std::string_view::npos && header.find(']', colon) == std::string_view::npos) {
    host = header.substr(0, colon);
    const std::string_view digits = header.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // "localhost:", "localhost:80x" and a number too large for int all end here.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      return false;
    }
  }
  if (port != local_port) {
    return false;
  }
  return equal_without_case(host, "localhost") || host == "127.0.0.1" || host == "[::1]" ||
         (!local_address.empty() && equal_without_case(host, address_for_url(local_address)));
}

std::vector<std::string> authorities_of(std::string_view url) {
  const bool https = url.starts_with("https://");
  if (!https && !url.starts_with("http://")) {
    return {};
  }
  std::string_view authority = url.substr(https ? 8 : 7);
  authority = authority.substr(0, authority.find('/'));
  if (authority.empty()) {
    return {};
  }
  std::vector<std::string> forms = {std::string(authority)};
  if (authority.find(':') == std::string_view::npos) {
    forms.push_back(std::string(authority) + (https ? ":443" : ":80"));
  }
  return forms;
}

std::string own_base_url(std::string_view host_header, std::string_view local_address,
                         int local_port) {
  if (is_own_host(host_header, local_address, local_port)) {
    return "http://" + std::string(host_header);
  }
  const std::string address = local_address.empty() || local_address == "0.0.0.0"
                                  ? "127.0.0.1"
                                  : std::string(local_address);
  return "http://" + address_for_url(address) + ":" + std::to_string(local_port);
}

}  // namespace zavo::http
