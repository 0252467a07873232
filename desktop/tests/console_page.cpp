/*
 * Reads and operates the console by running small scripts in the main window's web view. Every
 * action goes through value(), which turns a script error into ordinary text; as that text is
 * never "true", the waiting methods simply try again until their time is up. Signing in comes
 * before open_page, which needs the console to be shown.
 */
#include "console_page.hpp"

#include <nlohmann/json.hpp>

#include "page_driver.hpp"

namespace zavo::test {

std::string ConsolePage::value(std::string_view script) const {
  const auto result = evaluate(shell_.main_window()->view(), std::string(script));
  return result.error.empty() ? result.value : "error: " + result.error;
}

std::string ConsolePage::heading() const {
  return value("document.querySelector('h1')?.textContent ?? ''");
}

bool ConsolePage::click_button_starting(std::string_view text, int timeout_ms) const {
  // Writing the text as JSON gives a quoted and escaped script literal. The script clicks and
  // reports true in one step, so polling stops after the first click.
  const std::string script =
      "(() => { const b = [...document.querySelectorAll('button')].find("
      "(b) => b.textContent.trim().startsWith(" +
      nlohmann::json(text).dump() + ") && !b.disabled); b?.click(); return Boolean(b); })()";
  return spin_until([&] { return value(script) == "true"; }, timeout_ms);
}

bool ConsolePage::sign_in_as(std::string_view name) const {
  // The welcome tour would open over the page a test asks for.
  value("localStorage.setItem('zavo.tour.hide', '1')");
  return click_button_starting(name) &&
         spin_until([&] { return value("document.querySelector('.app') !== null") == "true"; },
                    20000);
}

bool ConsolePage::open_page(std::string_view hash, std::string_view heading_text,
                            int timeout_ms) const {
  const std::string wanted = nlohmann::json(hash).dump();
  return spin_until(
      [&] {
        // The heading decides, not the hash: the hash can change before its page is drawn. It is
        // set again only when it differs.
        if (heading() == heading_text)
          return true;
        value("if (location.hash !== " + wanted + ") location.hash = " + wanted);
        return false;
      },
      timeout_ms);
}

}  // namespace zavo::test
