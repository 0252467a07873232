// Google sign-in through the real shell, end to end: the console's card asks the shell for
// `google_sign_in`, the shell checks the address and opens its loopback receiver, and a test
// opener plays the system browser on the local authentication stand-in's consent page, which
// sends it back to the receiver. The page then finishes the sign-in with the stand-in.
//
// Run by google_road_test.sh, which gives this program a private network and file view: the
// local API server on 127.0.0.1:8000 (the address the embedded console calls), the stand-in
// behind a TLS front on port 443 under a name of the shell's auth domain, that name resolving to
// loopback, and a test certificate authority as the only trusted one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/context.hpp"
#include "core/browser_opener.hpp"
#include "page_driver.hpp"
#include "platform/gtk/shell_app.hpp"

namespace {

using zavo::platform::gtk::ShellApp;
using zavo::test::spin_until;

constexpr const char* kTrustedAuthorities = "/etc/ssl/certs/ca-certificates.crt";
constexpr const char* kReceiver = "http://127.0.0.1:47801";
constexpr const char* kMere = "mere@harbourside.example.nz";

// What the browser saw on one visit, step by step; `problem` names the first step that failed.
struct Visit {
  std::string address;
  std::string consent_page;
  std::string back_to;  // the stand-in's redirect
  int receiver_status = 0;
  std::string receiver_page;
  std::string problem;
};

std::string attribute_after(const std::string& html, const std::string& marker) {
  const auto at = html.find(marker);
  if (at == std::string::npos)
    return "";
  const auto start = at + marker.size();
  const auto end = html.find('"', start);
  return end == std::string::npos ? "" : html.substr(start, end - start);
}

// Plays the system browser: fetches the sign-in address over TLS, checked against the trusted
// authorities, answers the consent page with an account (or refuses), and follows the redirect to
// the shell's loopback receiver.
void play_browser(const std::string& address, const std::optional<std::string>& account,
                  Visit& visit) {
  const std::string scheme = "https://";
  const auto host_end = address.find('/', scheme.size());
  if (address.rfind(scheme, 0) != 0 || host_end == std::string::npos) {
    visit.problem = "not an https address";
    return;
  }
  httplib::SSLClient stand_in(address.substr(scheme.size(), host_end - scheme.size()), 443);
  stand_in.set_ca_cert_path(kTrustedAuthorities);
  stand_in.enable_server_certificate_verification(true);
  stand_in.set_url_encode(false);
  const auto page = stand_in.Get(address.substr(host_end));
  if (!page || page->status != 200) {
    visit.problem = page ? "consent page answered " + std::to_string(page->status)
                         : "consent page: " + httplib::to_string(page.error());
    return;
  }
  visit.consent_page = page->body;
  httplib::Params form{{"flow", attribute_after(page->body, R"(name="flow" value=")")}};
  if (account)
    form.emplace("email", *account);
  else
    form.emplace("cancel", "1");
  const auto choice = stand_in.Post("/auth/v1/callback", form);
  if (!choice || choice->status != 303) {
    visit.problem = "the choice was not redirected";
    return;
  }
  visit.back_to = choice->get_header_value("Location");
  if (visit.back_to.rfind(kReceiver, 0) != 0) {
    visit.problem = "redirected elsewhere: " + visit.back_to;
    return;
  }
  httplib::Client receiver(kReceiver);
  receiver.set_url_encode(false);
  const auto landed = receiver.Get(visit.back_to.substr(std::string(kReceiver).size()));
  if (!landed) {
    visit.problem = "the receiver did not answer";
    return;
  }
  visit.receiver_status = landed->status;
  visit.receiver_page = landed->body;
}

class BrowserPlayer final : public zavo::core::Opener {
 public:
  ~BrowserPlayer() override { join(); }

  // The account the next visit picks on the consent page; none refuses.
  void choose(std::optional<std::string> account) {
    std::lock_guard<std::mutex> lock(mutex_);
    account_ = std::move(account);
    visit_.reset();
  }

  bool start(std::string_view address) override {
    join();
    std::lock_guard<std::mutex> lock(mutex_);
    thread_ = std::thread([this, address = std::string(address), account = account_] {
      Visit visit;
      visit.address = address;
      play_browser(address, account, visit);
      std::lock_guard<std::mutex> done(mutex_);
      visit_ = std::move(visit);
    });
    return true;
  }

  std::optional<Visit> visit() {
    std::lock_guard<std::mutex> lock(mutex_);
    return visit_;
  }

 private:
  void join() {
    if (thread_.joinable())
      thread_.join();
  }

  std::mutex mutex_;
  std::optional<std::string> account_;
  std::optional<Visit> visit_;
  std::thread thread_;
};

std::shared_ptr<BrowserPlayer> g_browser;
ShellApp* g_shell = nullptr;

std::string page_value(const std::string& script) {
  const auto result = zavo::test::evaluate(g_shell->main_window()->view(), script);
  return result.error.empty() ? result.value : "error: " + result.error;
}

std::string text_literal(const std::string& text) {
  return nlohmann::json(text).dump();
}

std::string heading() {
  return page_value("document.querySelector('h1')?.textContent ?? ''");
}

std::string card_alert() {
  return page_value("document.querySelector('[role=alert]')?.textContent ?? ''");
}

bool reaches_heading(const std::string& title) {
  return spin_until([&] { return heading() == title; }, 20000);
}

// Clicks the first enabled button whose text is `name`, as a person would, once it is shown;
// false when none is shown within 20 s.
bool click(const std::string& name) {
  const std::string script =
      "(() => { const b = [...document.querySelectorAll('button')].find("
      "(b) => b.textContent.trim() === " +
      text_literal(name) + " && !b.disabled); b?.click(); return Boolean(b); })()";
  return spin_until([&] { return page_value(script) == "true"; }, 20000);
}

// Types into the field labelled `label` the way React sees typing.
bool fill(const std::string& label, const std::string& value) {
  return page_value(
             "(() => { const l = [...document.querySelectorAll('label')].find("
             "(l) => l.textContent.trim() === " +
             text_literal(label) +
             "); const input = l?.control; if (!input) return false;"
             " Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call("
             "input, " +
             text_literal(value) +
             "); input.dispatchEvent(new Event('input', { bubbles: true })); return true; })()") ==
         "true";
}

std::optional<Visit> wait_for_visit() {
  std::optional<Visit> visit;
  spin_until([&] { return (visit = g_browser->visit()).has_value(); }, 20000);
  return visit;
}

std::vector<unsigned char> base32_decode(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::vector<unsigned char> bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const auto value = kAlphabet.find(c);
    if (value == std::string_view::npos)
      continue;
    buffer = (buffer << 5) | static_cast<unsigned>(value);
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
    }
  }
  return bytes;
}

// The code an authenticator app shows now for a base32 key (RFC 6238: SHA-1, 30 s, 6 digits).
std::string authenticator_code(const std::string& secret) {
  const auto key = base32_decode(secret);
  const auto step = static_cast<std::uint64_t>(std::time(nullptr) / 30);
  unsigned char counter[8];
  for (int i = 0; i < 8; ++i)
    counter[i] = static_cast<unsigned char>(step >> (56 - 8 * i));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), counter, sizeof counter, digest,
       &length);
  const int offset = digest[length - 1] & 0x0f;
  const std::uint32_t value = ((digest[offset] & 0x7fu) << 24) | (digest[offset + 1] << 16) |
                              (digest[offset + 2] << 8) | digest[offset + 3];
  char code[7];
  std::snprintf(code, sizeof code, "%06u", value % 1000000);
  return code;
}

// The key of a demo account's authenticator app, as the local server's development route tells.
std::string demo_authenticator_key(const std::string& email) {
  httplib::Client api("http://127.0.0.1:8000");
  const auto reply = api.Get("/dev/authenticators");
  if (!reply || reply->status != 200) {
    ADD_FAILURE() << "/dev/authenticators: "
                  << (reply ? std::to_string(reply->status) : httplib::to_string(reply.error()));
    return "";
  }
  const auto listed = nlohmann::json::parse(reply->body);
  for (const auto& app : listed["authenticators"]) {
    if (app["email"] == email)
      return app["secret"];
  }
  return "";
}

bool google_waiting() {
  return page_value("document.querySelector('.google-waiting') !== null") == "true";
}

bool signed_in_session_stored() {
  return page_value("Object.keys(sessionStorage).some((key) => key.startsWith('sb-'))") == "true";
}

TEST(GoogleRoad, ARefusalAtGoogleComesBackToTheCardWithoutAMessage) {
  ASSERT_TRUE(reaches_heading("Sign in")) << heading();
  g_browser->choose(std::nullopt);
  ASSERT_TRUE(click("Continue with Google"));

  const auto visit = wait_for_visit();
  ASSERT_TRUE(visit.has_value()) << "the shell did not hand the address to the browser";
  ASSERT_EQ(visit->problem, "");
  EXPECT_NE(visit->consent_page.find("Choose an account"), std::string::npos);
  EXPECT_NE(visit->back_to.find("error=access_denied"), std::string::npos) << visit->back_to;
  EXPECT_EQ(visit->receiver_status, 200);
  EXPECT_NE(visit->receiver_page.find("Back to ZAVO ONE"), std::string::npos);

  // The card stops waiting and says nothing: the refusal's text is the cancelled text.
  EXPECT_TRUE(spin_until([] { return !google_waiting(); }, 20000));
  EXPECT_EQ(heading(), "Sign in");
  EXPECT_EQ(card_alert(), "");
  EXPECT_FALSE(signed_in_session_stored());
}

TEST(GoogleRoad, ADemoAdminSignsInThroughTheBrowserAndTheConsoleOpens) {
  ASSERT_TRUE(reaches_heading("Sign in")) << heading();
  g_browser->choose(kMere);
  ASSERT_TRUE(click("Continue with Google"));

  const auto visit = wait_for_visit();
  ASSERT_TRUE(visit.has_value()) << "the shell did not hand the address to the browser";
  ASSERT_EQ(visit->problem, "");
  EXPECT_EQ(visit->address.rfind("https://zavo-one-test.supabase.co/auth/v1/authorize?", 0), 0u)
      << visit->address;
  EXPECT_NE(visit->address.find("provider=google"), std::string::npos);
  EXPECT_NE(visit->back_to.find("code="), std::string::npos) << visit->back_to;
  EXPECT_EQ(visit->receiver_status, 200);

  // Mere set up her authenticator app before: the card asks for its code.
  ASSERT_TRUE(reaches_heading("2-step sign-in")) << heading() << ": " << card_alert();
  const std::string key = demo_authenticator_key(kMere);
  ASSERT_FALSE(key.empty());
  ASSERT_TRUE(fill("Code from the app", authenticator_code(key)));
  ASSERT_TRUE(click("Sign in"));

  // She works in two businesses.
  ASSERT_TRUE(reaches_heading("Choose a business")) << heading() << ": " << card_alert();
  ASSERT_TRUE(click("Harbourside Plumbing & Gas admin"));
  EXPECT_TRUE(spin_until(
      [] {
        return page_value("document.querySelector('.sidebar .org-name')?.textContent ?? ''") ==
               "Harbourside Plumbing & Gas";
      },
      20000))
      << heading() << ": " << card_alert();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "google_road_test needs a display (run it under xvfb-run)\n");
    return 1;
  }
  const zavo::app::AppContext context = zavo::app::build_context();
  g_browser = std::make_shared<BrowserPlayer>();
  ShellApp shell(context, {g_browser, "com.zavo.darnu.roadtest.p" + std::to_string(getpid())});
  g_shell = &shell;
  if (const auto problem =
          zavo::test::open_shell(shell, [&] { return shell.main_window() != nullptr; })) {
    std::fprintf(stderr, "google_road_test: %s\n", problem->c_str());
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  g_shell = nullptr;
  g_browser.reset();
  return result;
}
