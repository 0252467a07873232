// The main frame stays on the app origin; links the user clicks elsewhere go to the system
// browser; the app origin's blob: addresses are saved; nothing else is downloaded.
#include "app/navigation_rules.hpp"

#include <gtest/gtest.h>

namespace zavo::app {
namespace {

// The only cause in the table that lets an outside address reach the system browser: both flags
// must be set.
constexpr NavigationCause kClick{.link_clicked = true, .user_gesture = true};
// A link activated without the user's hand on it; outside addresses are refused, as they are for a
// plain script navigation.
constexpr NavigationCause kScriptedClick{.link_clicked = true, .user_gesture = false};
constexpr NavigationCause kScript{.link_clicked = false, .user_gesture = false};
// A gesture alone is not enough: without a clicked link, an https address is still refused.
constexpr NavigationCause kScriptDuringGesture{.link_clicked = false, .user_gesture = true};

struct Case {
  const char* uri;
  NavigationCause cause;
  NavigationVerdict verdict;
};

const Case kCases[] = {
    {"appshell://localhost/index.html", kScript, NavigationVerdict::kAllow},
    {"appshell://localhost/", kScript, NavigationVerdict::kAllow},
    {"appshell://localhost", kScript, NavigationVerdict::kAllow},
    {"appshell://localhost#today", kClick, NavigationVerdict::kAllow},
    {"appshell://localhost?x", kScriptedClick, NavigationVerdict::kAllow},
    {"appshell://localhost.evil.example/", kScript, NavigationVerdict::kRefuse},
    {"appshell://localhost.evil.example/", kClick, NavigationVerdict::kRefuse},
    {"appshell://localhost@evil/", kClick, NavigationVerdict::kRefuse},
    // Only the user's own clicks leave for the browser.
    {"https://example.com/", kClick, NavigationVerdict::kOpenInBrowser},
    {"http://example.com/", kClick, NavigationVerdict::kOpenInBrowser},
    {"mailto:office@example.com", kClick, NavigationVerdict::kOpenInBrowser},
    {"https://example.com/", kScriptedClick, NavigationVerdict::kRefuse},
    {"mailto:office@example.com", kScriptedClick, NavigationVerdict::kRefuse},
    {"https://example.com/", kScript, NavigationVerdict::kRefuse},
    {"https://example.com/", kScriptDuringGesture, NavigationVerdict::kRefuse},
    {"mailto:office@example.com", kScript, NavigationVerdict::kRefuse},
    {"about:blank", kScript, NavigationVerdict::kRefuse},
    {"about:blank", kClick, NavigationVerdict::kRefuse},
    {"file:///etc/passwd", kClick, NavigationVerdict::kRefuse},
    {"javascript:alert(1)", kClick, NavigationVerdict::kRefuse},
    {"data:text/html,hi", kClick, NavigationVerdict::kRefuse},
    {"ftp://example.com/", kClick, NavigationVerdict::kRefuse},
    {"HTTPS://example.com/", kClick, NavigationVerdict::kRefuse},
    // The app origin's blob: addresses are saved however they were reached, never shown.
    {"blob:appshell://localhost/0b6c1f2e-8a7d-4f7e-9a51-3c2d1e0f9a88", kClick,
     NavigationVerdict::kDownload},
    {"blob:appshell://localhost/0b6c1f2e-8a7d-4f7e-9a51-3c2d1e0f9a88", kScript,
     NavigationVerdict::kDownload},
    {"blob:https://example.com/0b6c1f2e-8a7d-4f7e-9a51-3c2d1e0f9a88", kClick,
     NavigationVerdict::kRefuse},
    {"blob:null/0b6c1f2e-8a7d-4f7e-9a51-3c2d1e0f9a88", kClick, NavigationVerdict::kRefuse},
    {"blob:appshell://localhost.evil.example/0b6c1f2e", kClick, NavigationVerdict::kRefuse},
    {"blob:", kClick, NavigationVerdict::kRefuse},
};

class NavigationTable : public ::testing::TestWithParam<Case> {};

// Runs once per row of the table. The origin is passed without a trailing slash, and the address
// is printed on failure because the row itself has no readable form.
TEST_P(NavigationTable, Decides) {
  const Case& c = GetParam();
  EXPECT_EQ(decide_navigation(c.uri, c.cause, "appshell://localhost"), c.verdict) << c.uri;
}

// Instances are numbered by their row's position, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Rules, NavigationTable, ::testing::ValuesIn(kCases));

TEST(NavigationRules, DevelopmentServerOrigin) {
  EXPECT_EQ(decide_navigation("http://127.0.0.1:5173/", kScript, "http://127.0.0.1:5173"),
            NavigationVerdict::kAllow);
  // Port 51734 begins with the digits of 5173, so a bare prefix comparison would take this other
  // server for the app origin.
  EXPECT_EQ(decide_navigation("http://127.0.0.1:51734/", kScript, "http://127.0.0.1:5173"),
            NavigationVerdict::kRefuse);
  EXPECT_EQ(decide_navigation("blob:http://127.0.0.1:5173/5d1e", kClick, "http://127.0.0.1:5173"),
            NavigationVerdict::kDownload);
}

// Unlike a navigation, a download is judged by its address alone, with no cause. Ordinary
// addresses on the app origin pass here as well as its blobs, while an https image or a data:
// address is refused.
TEST(DownloadRules, OnlyTheAppOriginAndItsBlobsAreDownloaded) {
  struct Source {
    const char* uri;
    bool allowed;
  };
  const Source kSources[] = {
      {"blob:appshell://localhost/0b6c1f2e-8a7d-4f7e-9a51-3c2d1e0f9a88", true},
      {"appshell://localhost/docs/manual.pdf", true},
      {"blob:https://example.com/0b6c1f2e", false},
      {"blob:null/0b6c1f2e", false},
      {"blob:appshell://localhost.evil.example/0b6c1f2e", false},
      {"https://example.com/design.png", false},
      {"data:image/png;base64,iVBORw0KGgo=", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const Source& s : kSources) {
    EXPECT_EQ(may_download(s.uri, "appshell://localhost"), s.allowed) << s.uri;
  }
}

// The name expected is what follows the last slash or backslash, without leading dots or control
// characters; other text, such as the non-ASCII letters in "Plan – März.pdf", stays. So
// "../../.bashrc" gives ".bashrc" and then "bashrc". When nothing remains, as with "design.png/"
// or "..", the name is "download".
TEST(DownloadRules, TheSuggestedNameNeverChoosesTheFolder) {
  struct Name {
    const char* suggested;
    const char* proposed;
  };
  // The name with control characters is written as two adjacent literals because b is also a hex
  // digit: joined up, the escape \x01 would take it in as \x01b.
  const Name kNames[] = {
      {"Design one.png", "Design one.png"},
      {"Plan – März.pdf", "Plan – März.pdf"},
      {"../../.bashrc", "bashrc"},
      {"folder/design.png", "design.png"},
      {"C:\\Users\\design.png", "design.png"},
      {".hidden.png", "hidden.png"},
      {"a\x01"
       "b\x7f.png",
       "ab.png"},
      {"design.png/", "download"},
      {"..", "download"},
      {"", "download"},
  };
  for (const Name& n : kNames) {
    EXPECT_EQ(download_file_name(n.suggested), n.proposed) << n.suggested;
  }
}

}  // namespace
}  // namespace zavo::app
