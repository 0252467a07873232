// The features page in the real shell: the shell has no service worker, so even when the local
// API server offers push, the notifications panel only sends the person to their phone.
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

constexpr const char* kToYourPhone =
    "Notifications go to your phone. Open ZAVO ONE on your phone and turn them on in Settings "
    "there.";

std::unique_ptr<zavo::test::ConsolePage> g_page;

TEST(SettingsRoad, NotificationsPanelOnlySendsThePersonToTheirPhone) {
  ASSERT_TRUE(g_page->sign_in_as("Mere Tawhiri")) << g_page->heading();
  ASSERT_TRUE(g_page->open_page("#features", "Features")) << g_page->heading();

  // The server offers push here, so the panel shows once its state has loaded.
  ASSERT_TRUE(spin_until(
      [] {
        return g_page->value("document.querySelector('.settings-notify-panel') !== null") == "true";
      },
      20000))
      << "the notifications panel did not show";
  EXPECT_EQ(g_page->value("document.querySelector('.settings-notify-panel').textContent.trim()"),
            kToYourPhone);
  EXPECT_EQ(g_page->value("document.querySelectorAll('.settings-notify-panel button, "
                          ".settings-notify-panel input').length"),
            "0");
  EXPECT_EQ(g_page->value("'serviceWorker' in navigator && navigator.serviceWorker.controller "
                          "!== null"),
            "false");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "settings_road_test needs a display (run it under xvfb-run)\n");
    return 1;
  }
  const zavo::app::AppContext context = zavo::app::build_context();
  auto opener = std::make_shared<zavo::test::RecordingOpener>();
  ShellApp shell(context, {opener, "com.zavo.darnu.settingstest.p" + std::to_string(getpid())});
  g_page = std::make_unique<zavo::test::ConsolePage>(shell);
  if (const auto problem =
          zavo::test::open_shell(shell, [&] { return shell.main_window() != nullptr; })) {
    std::fprintf(stderr, "settings_road_test: %s\n", problem->c_str());
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  g_page.reset();
  return result;
}
