#pragma once

#include <string>
#include <string_view>

namespace zavo::http {

// An outside service's base address, split for an HTTP client that connects to the origin and
// puts the path before each call's own.
struct ServiceUrl {
  std::string origin;
  std::string path;  // without a trailing "/"
};

// "https://api.example.com/some/prefix/" -> {"https://api.example.com", "/some/prefix"}.
ServiceUrl split_service_url(std::string_view url);

}  // namespace zavo::http
