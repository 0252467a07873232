// The main frame stays on the app origin; links elsewhere go to the system browser.
#include <gtest/gtest.h>

#include "app/navigation_rules.hpp"

namespace zavo::app {
namespace {

struct Case {
  const char* uri;
  bool link_clicked;
  NavigationVerdict verdict;
};

const Case kCases[] = {
    {"appshell://localhost/index.html", false, NavigationVerdict::kAllow},
    {"appshell://localhost/", false, NavigationVerdict::kAllow},
    {"appshell://localhost", false, NavigationVerdict::kAllow},
    {"appshell://localhost#today", true, NavigationVerdict::kAllow},
    {"appshell://localhost?x", false, NavigationVerdict::kAllow},
    {"appshell://localhost.evil.example/", false, NavigationVerdict::kRefuse},
    {"appshell://localhost.evil.example/", true, NavigationVerdict::kRefuse},
    {"appshell://localhost@evil/", true, NavigationVerdict::kRefuse},
    {"https://example.com/", true, NavigationVerdict::kOpenInBrowser},
    {"http://example.com/", true, NavigationVerdict::kOpenInBrowser},
    {"mailto:office@example.com", true, NavigationVerdict::kOpenInBrowser},
    {"https://example.com/", false, NavigationVerdict::kRefuse},
    {"mailto:office@example.com", false, NavigationVerdict::kRefuse},
    {"about:blank", false, NavigationVerdict::kRefuse},
    {"about:blank", true, NavigationVerdict::kRefuse},
    {"file:///etc/passwd", true, NavigationVerdict::kRefuse},
    {"javascript:alert(1)", true, NavigationVerdict::kRefuse},
    {"data:text/html,hi", true, NavigationVerdict::kRefuse},
    {"ftp://example.com/", true, NavigationVerdict::kRefuse},
    {"HTTPS://example.com/", true, NavigationVerdict::kRefuse},
};

class NavigationTable : public ::testing::TestWithParam<Case> {};

TEST_P(NavigationTable, Decides) {
  const Case& c = GetParam();
  EXPECT_EQ(decide_navigation(c.uri, c.link_clicked, "appshell://localhost"), c.verdict) << c.uri;
}

INSTANTIATE_TEST_SUITE_P(Rules, NavigationTable, ::testing::ValuesIn(kCases));

TEST(NavigationRules, DevelopmentServerOrigin) {
  EXPECT_EQ(decide_navigation("http://127.0.0.1:5173/", false, "http://127.0.0.1:5173"),
            NavigationVerdict::kAllow);
  EXPECT_EQ(decide_navigation("http://127.0.0.1:51734/", false, "http://127.0.0.1:5173"),
            NavigationVerdict::kRefuse);
}

}  // namespace
}  // namespace zavo::app
