// Reading and pressing things in the console shown by the shell's main window, for window tests
// that run against the local API server.
#pragma once

#include <string>
#include <string_view>

#include "platform/gtk/shell_app.hpp"

namespace zavo::test {

class ConsolePage {
 public:
  explicit ConsolePage(platform::gtk::ShellApp& shell) : shell_(shell) {}

  // The value of an expression in the page, or "error: ..." when it threw.
  std::string value(std::string_view script) const;
  // The text of the page's first heading.
  std::string heading() const;

  // Clicks the first enabled button whose text starts with `text`, once one is shown. The first
  // page of a fresh web view can take a while on a busy machine.
  bool click_button_starting(std::string_view text, int timeout_ms = 60000) const;

  // Signs in with the development button of the person whose name starts the button's text, and
  // waits for the console's frame.
  bool sign_in_as(std::string_view name) const;

  // Asks for a page by its hash until it is the page shown (signing in opens the first page a
  // moment later, which may replace an earlier hash).
  bool open_page(std::string_view hash, std::string_view heading, int timeout_ms = 30000) const;

 private:
  platform::gtk::ShellApp& shell_;
};

}  // namespace zavo::test
