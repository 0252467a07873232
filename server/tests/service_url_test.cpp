/*
 * Table-driven checks of two pure address helpers: one takes a configured service URL apart, the
 * other builds a URL from the address and port a request arrived on. Each case names its input in
 * the failure message, so a broken row can be found without a debugger.
 */
#include "http/service_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavo::testing {
namespace {

// Trailing slashes are dropped however many there are, so "//" leaves an empty path, while a port
// and IPv6 brackets stay in the origin.
TEST(ServiceUrl, AnOutsideServicesAddressSplitsIntoOriginAndPath) {
  struct Case {
    const char* url;
    const char* origin;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"https://api.stripe.com", "https://api.stripe.com", ""},
      {"https://api.example.com/some/prefix/", "https://api.example.com", "/some/prefix"},
      {"http://127.0.0.1:8080/ai-stand-in", "http://127.0.0.1:8080", "/ai-stand-in"},
      {"http://[::1]:8080//", "http://[::1]:8080", ""},
  };
  for (const auto& c : cases) {
    const auto split = http::split_service_url(c.url);
    EXPECT_EQ(split.origin, c.origin) << c.url;
    EXPECT_EQ(split.path, c.path) << c.url;
  }
}

// An IPv6 address gains brackets, without which its colons would run into the port's; the port is
// written even when it is 443.
TEST(ServiceUrl, TheOwnStandInIsAtTheAddressTheRequestCameInOn) {
  struct Case {
    const char* local_address;
    int local_port;
    const char* url;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", 8080, "http://127.0.0.1:8080/phone-provider"},
      {"192.168.1.20", 443, "http://192.168.1.20:443/phone-provider"},
      {"::1", 8080, "http://[::1]:8080/phone-provider"},
      {"fe80::1", 9000, "http://[fe80::1]:9000/phone-provider"},
  };
  for (const auto& c : cases) {
    net::Request request;
    request.local_address = c.local_address;
    request.local_port = c.local_port;
    EXPECT_EQ(http::own_stand_in_url(request, "/phone-provider"), c.url) << c.local_address;
  }
}

}  // namespace
}  // namespace zavo::testing
