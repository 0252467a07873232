/*
 * Cuts a base address into origin and path by plain text search, and builds this server's own
 * address from a request's local end.
 */
#include "http/service_url.h"

namespace zavo::http {

ServiceUrl split_service_url(std::string_view url) {
  const auto scheme_end = url.find("://");
  const auto path_start = url.find('/', scheme_end == url.npos ? 0 : scheme_end + 3);
  if (path_start == url.npos) {
    return {std::string(url), ""};
  }
  std::string path(url.substr(path_start));
  while (!path.empty() && path.back() == '/') {
    path.pop_back();
  }
  return {std::string(url.substr(0, path_start)), path};
}

std::string own_stand_in_url(const net::Request& request, std::string_view path) {
  // A colon means IPv6, bracketed to keep the port apart.
  const std::string host = request.local_address.find(':') == std::string::npos
                               ? request.local_address
                               : "[" + request.local_address + "]";
  return "http://" + host + ":" + std::to_string(request.local_port) + std::string(path);
}

}  // namespace zavo::http
