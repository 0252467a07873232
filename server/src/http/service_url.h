#pragma once

#include <string>
#include <string_view>

#include "net/message.h"

namespace zavo::http {

// An outside service's base address, split for an HTTP client that connects to the origin and
// puts the path before each call's own.
struct ServiceUrl {
  std::string origin;
  std::string path;  // without a trailing "/"
};

// "https://api.example.com/some/prefix/" -> {"https://api.example.com", "/some/prefix"}.
ServiceUrl split_service_url(std::string_view url);

// This server's own stand-in for an outside service, under `path` at the address the request came
// in on ("http://[::1]:8080/ai-stand-in"): the stand-in answers on the same server.
std::string own_stand_in_url(const net::Request& request, std::string_view path);

}  // namespace zavo::http
