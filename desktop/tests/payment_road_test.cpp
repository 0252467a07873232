// The plan page's checkout through the real shell: an admin of a business without a plan
// chooses one, the console asks the shell for `open_payment` with the address the local API
// server handed out, and the shell passes it to the system browser (a recording opener here).
//
// Run by payment_road_test.sh, which gives this program a private network: the local API server
// with its demo businesses on 127.0.0.1:8000, the address the embedded console calls.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/context.hpp"
#include "loopback_client.hpp"
#include "page_driver.hpp"
#include "platform/gtk/shell_app.hpp"

namespace {

using zavo::platform::gtk::ShellApp;
using zavo::test::spin_until;

std::shared_ptr<zavo::test::RecordingOpener> g_opener;
ShellApp* g_shell = nullptr;

std::string page_value(const std::string& script) {
  const auto result = zavo::test::evaluate(g_shell->main_window()->view(), script);
  return result.error.empty() ? result.value : "error: " + result.error;
}

std::string heading() {
  return page_value("document.querySelector('h1')?.textContent ?? ''");
}

// Clicks the first enabled button whose text starts with `text`, once one is shown. The first
// page of a fresh web view can take a while on a busy machine.
bool click_button_starting(const std::string& text, int timeout_ms = 60000) {
  const std::string script =
      "(() => { const b = [...document.querySelectorAll('button')].find("
      "(b) => b.textContent.trim().startsWith(" +
      nlohmann::json(text).dump() + ") && !b.disabled); b?.click(); return Boolean(b); })()";
  return spin_until([&] { return page_value(script) == "true"; }, timeout_ms);
}

TEST(PaymentRoad, ChoosingAPlanHandsTheCheckoutAddressToTheBrowserAndStaysPut) {
  // The welcome tour would open Today over the plan page.
  page_value("localStorage.setItem('zavo.tour.hide', '1')");
  ASSERT_TRUE(click_button_starting("Hannah")) << heading();
  ASSERT_TRUE(spin_until(
      [] { return page_value("document.querySelector('.app') !== null") == "true"; }, 20000));
  // Signing in opens the first page a moment later, which may replace an earlier hash, so the
  // test asks for the plan until it is the page shown.
  ASSERT_TRUE(spin_until(
      [] {
        if (heading() == "Your plan") return true;
        page_value("if (location.hash !== '#plan') location.hash = '#plan'");
        return false;
      },
      30000))
      << heading();

  ASSERT_TRUE(click_button_starting("Choose Growth"));
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 20000))
      << "the shell did not hand the checkout to the browser";
  const auto opened = g_opener->opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("http://127.0.0.1:8000/pay/", 0), 0u) << opened[0];

  // The console stays where it is and says where the checkout went.
  EXPECT_TRUE(spin_until(
      [] {
        return page_value("document.body.textContent.includes('Stripe opened in your browser.')") ==
               "true";
      },
      10000));
  EXPECT_EQ(page_value("location.hash"), "#plan");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "payment_road_test needs a display (run it under xvfb-run)\n");
    return 1;
  }
  const zavo::app::AppContext context = zavo::app::build_context();
  g_opener = std::make_shared<zavo::test::RecordingOpener>();
  ShellApp shell(context, {g_opener, "com.zavo.darnu.paytest.p" + std::to_string(getpid())});
  g_shell = &shell;
  if (const auto problem =
          zavo::test::open_shell(shell, [&] { return shell.main_window() != nullptr; })) {
    std::fprintf(stderr, "payment_road_test: %s\n", problem->c_str());
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  g_shell = nullptr;
  g_opener.reset();
  return result;
}
