// The plan page's checkout through the real shell: an admin of a business without a plan
// chooses one, the console asks the shell for `open_payment` with the address the local API
// server handed out, and the shell passes it to the system browser (a recording opener here).
//
// Run by local_api_road_test.sh, which gives this program a private network: the local API server
// with its demo businesses on 127.0.0.1:8000, the address the embedded console calls.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/context.hpp"
#include "console_page.hpp"
#include "loopback_client.hpp"
#include "page_driver.hpp"
#include "platform/gtk/shell_app.hpp"

namespace {

using zavo::platform::gtk::ShellApp;
using zavo::test::spin_until;

std::shared_ptr<zavo::test::RecordingOpener> g_opener;
std::unique_ptr<zavo::test::ConsolePage> g_page;

TEST(PaymentRoad, ChoosingAPlanHandsTheCheckoutAddressToTheBrowserAndStaysPut) {
  ASSERT_TRUE(g_page->sign_in_as("Hannah")) << g_page->heading();
  ASSERT_TRUE(g_page->open_page("#plan", "Your plan")) << g_page->heading();

  ASSERT_TRUE(g_page->click_button_starting("Choose Growth"));
  ASSERT_TRUE(spin_until([] { return !g_opener->opened().empty(); }, 20000))
      << "the shell did not hand the checkout to the browser";
  const auto opened = g_opener->opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("http://127.0.0.1:8000/pay/", 0), 0u) << opened[0];

  // The console stays where it is and says where the checkout went.
  EXPECT_TRUE(spin_until(
      [] {
        return g_page->value(
                   "document.body.textContent.includes('Stripe opened in your browser.')") ==
               "true";
      },
      10000));
  EXPECT_EQ(g_page->value("location.hash"), "#plan");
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
  g_page = std::make_unique<zavo::test::ConsolePage>(shell);
  if (const auto problem =
          zavo::test::open_shell(shell, [&] { return shell.main_window() != nullptr; })) {
    std::fprintf(stderr, "payment_road_test: %s\n", problem->c_str());
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  g_page.reset();
  g_opener.reset();
  return result;
}
