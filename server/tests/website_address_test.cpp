// Which addresses ZAVO ONE will read a website from: http(s) only, no user names, and never an
// address inside a private network, however it is written.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "website/address_guard.h"
#include "website/host_resolver.h"
#include "website/web_address.h"

namespace zavo::website {
namespace {

const std::string kPrivate(kPrivateNetwork);
const std::string kNotAWebsite = "That address isn't a website ZAVO ONE can read.";
const std::string kUserName =
    "Take the user name out of that address; ZAVO ONE reads public pages only.";

struct GuardCase {
  std::string typed;
  std::string refusal;  // empty: accepted
};

void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << '"' << c.typed << '"';
}

class AddressGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(AddressGuardTest, RefusesOrAccepts) {
  const auto& [typed, refusal] = GetParam();
  const auto checked = check_address(typed, settings::WebsiteSettings{});
  if (refusal.empty()) {
    ASSERT_TRUE(std::holds_alternative<CheckedAddress>(checked))
        << typed << ": " << std::get<std::string>(checked);
    EXPECT_FALSE(std::get<CheckedAddress>(checked).ips.empty());
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << typed << " was let through";
    EXPECT_EQ(std::get<std::string>(checked), refusal) << typed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Internal, AddressGuardTest,
    ::testing::Values(
        GuardCase{"http://127.0.0.1/", kPrivate}, GuardCase{"127.0.0.1", kPrivate},
        GuardCase{"http://127.8.9.10:8080/", kPrivate}, GuardCase{"10.0.0.1", kPrivate},
        GuardCase{"http://172.16.5.4/", kPrivate}, GuardCase{"http://172.31.255.255/", kPrivate},
        GuardCase{"http://192.168.1.1/admin", kPrivate},
        GuardCase{"http://169.254.169.254/latest/meta-data/", kPrivate},
        GuardCase{"http://[::1]/", kPrivate}, GuardCase{"http://0.0.0.0/", kPrivate},
        GuardCase{"http://[::]/", kPrivate}, GuardCase{"100.64.0.1", kPrivate},
        GuardCase{"http://100.127.255.254/", kPrivate}, GuardCase{"224.0.0.1", kPrivate},
        GuardCase{"255.255.255.255", kPrivate}, GuardCase{"192.0.0.8", kPrivate},
        GuardCase{"198.18.0.1", kPrivate}, GuardCase{"198.19.255.1", kPrivate},
        GuardCase{"240.0.0.1", kPrivate}, GuardCase{"http://[fe80::1]/", kPrivate},
        GuardCase{"http://[fc00::1]/", kPrivate}, GuardCase{"http://[fd12:3456::1]/", kPrivate},
        GuardCase{"http://[ff02::1]/", kPrivate},
        // The same places written as other numbers.
        GuardCase{"http://[::ffff:127.0.0.1]/", kPrivate},
        GuardCase{"http://[::ffff:7f00:1]/", kPrivate},
        GuardCase{"http://[::ffff:a9fe:a9fe]/", kPrivate},     // 169.254.169.254
        GuardCase{"http://[::127.0.0.1]/", kPrivate},          // IPv4-compatible
        GuardCase{"http://[64:ff9b::a00:1]/", kPrivate},       // NAT64 of 10.0.0.1
        GuardCase{"http://[2002:7f00:1::]/", kPrivate},        // 6to4 of 127.0.0.1
        GuardCase{"http://[2001:0:4136:e378::1]/", kPrivate},  // Teredo hides where it goes
        GuardCase{"http://2130706433/", kPrivate}, GuardCase{"http://0x7f.1/", kPrivate},
        GuardCase{"http://0x7f000001/", kPrivate}, GuardCase{"http://0177.0.0.1/", kPrivate},
        GuardCase{"http://127.1/", kPrivate}, GuardCase{"http://0/", kPrivate},
        GuardCase{"http://127.0.0.1./", kPrivate}, GuardCase{"http://3232235777/", kPrivate},
        // A name that resolves to loopback.
        GuardCase{"localhost", kPrivate}, GuardCase{"http://LOCALHOST:8080/", kPrivate}));

INSTANTIATE_TEST_SUITE_P(
    NotWebsites, AddressGuardTest,
    ::testing::Values(
        GuardCase{"ftp://example.com/menu.html", kNotAWebsite},
        GuardCase{"file:///etc/passwd", kNotAWebsite},
        GuardCase{"file://localhost/etc/passwd", kNotAWebsite},
        GuardCase{"javascript:alert(1)", kNotAWebsite},
        GuardCase{"data:text/html,<p>hi</p>", kNotAWebsite},
        GuardCase{"gopher://example.com/", kNotAWebsite}, GuardCase{"", kNotAWebsite},
        GuardCase{"   ", kNotAWebsite}, GuardCase{"http://", kNotAWebsite},
        GuardCase{"https://:443/", kNotAWebsite}, GuardCase{"http://exa mple.com/", kNotAWebsite},
        GuardCase{"http://example.com\r\nHost: evil/", kNotAWebsite},
        GuardCase{"http://1.2.3.999/", kNotAWebsite}, GuardCase{"http://0x1g.1/", kNotAWebsite},
        GuardCase{"http://[::1/", kNotAWebsite},
        GuardCase{"http://[not-an-address]/", kNotAWebsite},
        GuardCase{"http://example.com:0/", kNotAWebsite},
        GuardCase{"http://example.com:65536/", kNotAWebsite},
        GuardCase{"http://example.com:80a/", kNotAWebsite},
        GuardCase{"http://ex%61mple.com/", kNotAWebsite}, GuardCase{"user@host.example", kUserName},
        GuardCase{"http://user:secret@example.com/", kUserName},
        GuardCase{"https://admin@127.0.0.1/", kUserName},
        GuardCase{"http://93.184.215.14@127.0.0.1/", kUserName}));

INSTANTIATE_TEST_SUITE_P(Public, AddressGuardTest,
                         ::testing::Values(GuardCase{"93.184.215.14", ""},
                                           GuardCase{"http://93.184.215.14:8080/", ""},
                                           GuardCase{"https://1.1.1.1/", ""},
                                           GuardCase{"http://172.32.0.1/", ""},
                                           GuardCase{"http://100.128.0.1/", ""},
                                           GuardCase{"http://[2606:4700::1111]/", ""},
                                           GuardCase{"http://[::ffff:93.184.215.14]/", ""}));

// The guard hands on exactly the addresses it checked, so the fetch can't look the name up again.
TEST(AddressGuard, HandsOnTheCheckedAddress) {
  const auto checked = check_address("HTTP://93.184.215.14:8080/menu?day=sat#top", {});
  ASSERT_TRUE(std::holds_alternative<CheckedAddress>(checked));
  const auto& address = std::get<CheckedAddress>(checked);
  ASSERT_EQ(address.ips.size(), 1u);
  EXPECT_EQ(to_string(address.ips[0]), "93.184.215.14");
  EXPECT_EQ(address.address.scheme, "http");
  EXPECT_EQ(address.address.port, 8080);
  EXPECT_EQ(address.address.target, "/menu?day=sat");
}

// The test allowance opens one loopback port and nothing else.
TEST(AddressGuard, LoopbackAllowanceIsOnePortOnLoopbackOnly) {
  settings::WebsiteSettings settings;
  settings.allow_loopback_port = 8080;
  const std::vector<GuardCase> cases{{"http://127.0.0.1:8080/", ""},
                                     {"http://localhost:8080/page", ""},
                                     {"http://[::1]:8080/", ""},
                                     {"http://127.0.0.1:8081/", kPrivate},
                                     {"http://127.0.0.1/", kPrivate},
                                     {"http://10.0.0.1:8080/", kPrivate},
                                     {"http://169.254.169.254:8080/", kPrivate},
                                     {"http://192.168.0.10:8080/", kPrivate}};
  for (const auto& [typed, refusal] : cases) {
    const auto checked = check_address(typed, settings);
    if (refusal.empty()) {
      EXPECT_TRUE(std::holds_alternative<CheckedAddress>(checked)) << typed;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << typed;
      EXPECT_EQ(std::get<std::string>(checked), refusal) << typed;
    }
  }
}

struct AddressCase {
  std::string typed;
  std::string read;  // the address as fetched
};

TEST(WebAddress, ReadsWhatOwnersType) {
  const std::vector<AddressCase> cases{
      {"harbourside.co.nz", "https://harbourside.co.nz/"},
      {"  www.rimustreetphysio.nz/fees  ", "https://www.rimustreetphysio.nz/fees"},
      {"HTTP://Example.NZ:80/a/../b/./c?q=1#hours", "http://example.nz/b/c?q=1"},
      {"https://example.nz:443", "https://example.nz/"},
      {"example.nz:8443/prices", "https://example.nz:8443/prices"},
      {"//example.nz/p", "https://example.nz/p"},
      {"https://example.nz/our team/", "https://example.nz/our%20team/"},
      {"https://example.nz/caf\xC3\xA9", "https://example.nz/caf%C3%A9"},
      {"https://example.nz./", "https://example.nz/"},
      {"http://[2606:4700::1111]:8080/x", "http://[2606:4700::1111]:8080/x"},
      {"https://example.nz/a/b/../../../../etc", "https://example.nz/etc"},
  };
  for (const auto& [typed, read] : cases) {
    const auto address = read_web_address(typed);
    ASSERT_TRUE(std::holds_alternative<WebAddress>(address)) << typed;
    EXPECT_EQ(to_string(std::get<WebAddress>(address)), read) << typed;
  }
}

struct LocationCase {
  std::string location;
  std::string resolved;  // empty: refused
};

TEST(WebAddress, ResolvesRedirectsAgainstTheCurrentPage) {
  const auto base =
      std::get<WebAddress>(read_web_address("https://example.nz/services/drains?x=1"));
  const std::vector<LocationCase> cases{
      {"/contact", "https://example.nz/contact"},
      {"pricing", "https://example.nz/services/pricing"},
      {"../about", "https://example.nz/about"},
      {"?page=2", "https://example.nz/services/drains?page=2"},
      {"#faq", "https://example.nz/services/drains?x=1"},
      {"//cdn.example.nz/x", "https://cdn.example.nz/x"},
      {"http://other.nz", "http://other.nz/"},
      {"HTTPS://Other.NZ:8443/a?b", "https://other.nz:8443/a?b"},
      // A Location can't split the request line or add a header.
      {"/menu\r\nX-Extra: 1", "https://example.nz/menu%0D%0AX-Extra:%201"},
      {"javascript:alert(1)", ""},
      {"ftp://example.nz/", ""},
      {"file:///etc/passwd", ""},
      {"http://user@other.nz/", ""},
      {"", ""},
  };
  for (const auto& [location, resolved] : cases) {
    const auto next = resolve_location(base, location);
    if (resolved.empty()) {
      EXPECT_TRUE(std::holds_alternative<std::string>(next)) << location;
    } else {
      ASSERT_TRUE(std::holds_alternative<WebAddress>(next)) << location;
      EXPECT_EQ(to_string(std::get<WebAddress>(next)), resolved) << location;
    }
  }
}

TEST(WebAddress, HostHeaderNamesThePortOnlyWhenNotTheDefault) {
  EXPECT_EQ(host_header(std::get<WebAddress>(read_web_address("https://example.nz/"))),
            "example.nz");
  EXPECT_EQ(host_header(std::get<WebAddress>(read_web_address("http://example.nz:8080/"))),
            "example.nz:8080");
  EXPECT_EQ(host_header(std::get<WebAddress>(read_web_address("http://example.nz:443/"))),
            "example.nz:443");
  EXPECT_EQ(host_header(std::get<WebAddress>(read_web_address("http://[2606:4700::1]/"))),
            "[2606:4700::1]");
}

// A resolver that hangs must not hold the owner's request beyond the fetch's time.
TEST(HostResolver, ALookupThatOutlivesTheTimeLeftIsGivenUp) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto hanging = [released](const std::string&) {
    released.wait();
    return std::vector<IpAddress>{};
  };
  const auto slow = resolve_host("harbourside.example.nz", std::chrono::milliseconds(50), hanging);
  release.set_value();
  ASSERT_TRUE(std::holds_alternative<std::string>(slow));
  EXPECT_EQ(std::get<std::string>(slow), kLookupTooSlow);

  const IpAddress public_ip = std::get<IpAddress>(read_ip_literal("93.184.215.14"));
  const auto quick = [public_ip](const std::string& name) {
    return name == "harbourside.example.nz" ? std::vector<IpAddress>{public_ip}
                                            : std::vector<IpAddress>{};
  };
  const auto found = resolve_host("harbourside.example.nz", std::chrono::seconds(5), quick);
  ASSERT_TRUE(std::holds_alternative<std::vector<IpAddress>>(found));
  EXPECT_EQ(std::get<std::vector<IpAddress>>(found).size(), 1u);
  const auto none = resolve_host("nowhere.example.nz", std::chrono::seconds(5), quick);
  EXPECT_EQ(std::get<std::string>(none), "ZAVO ONE couldn't find that website. Check the address.");
}

}  // namespace
}  // namespace zavo::website
