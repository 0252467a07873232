/*
 * Builds the HTML for linking a product account in the browser. Both public functions write their
 * own body and hand it to one shared frame, which adds the head, the styling and the heading line.
 * All styling is inline, so a page loads nothing else.
 */
#include "areas/products/link_page.h"

#include "http/html_escape.h"

namespace zavo::areas::products {
namespace {

// Escapes the title but inserts the body as it is, so whoever builds the body must escape each
// value put into it.
std::string page(std::string_view title, const std::string& body) {
  return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         http::html_escape(title) +
         "</title></head>"
         "<body style=\"font-family: system-ui, sans-serif; background: #f6f5f2; color: #1d1d1b; "
         "margin: 0; padding: 48px 16px;\">"
         "<main style=\"max-width: 420px; margin: 0 auto; background: #fff; border-radius: 12px; "
         "padding: 32px; box-shadow: 0 1px 3px rgba(0,0,0,.12);\">"
         "<p style=\"margin: 0 0 24px; font-weight: 600; letter-spacing: .04em;\">ZAVO ONE</p>" +
         body + "</main></body></html>\n";
}

}  // namespace

std::string link_question_page(std::string_view product_title, std::string_view business_name,
                               std::string_view action, std::string_view code) {
  // Kept unescaped, for example "Link your Office account", because it is escaped where it is
  // used: here for the heading and in page() for the tab title. Escaping it now would show "&amp;"
  // in place of "&".
  const std::string title = "Link your " + std::string(product_title) + " account";
  return page(title,
              "<h1 style=\"font-size: 22px; margin: 0 0 12px;\">" + http::html_escape(title) +
                  "</h1><p style=\"line-height: 1.5;\">Link the " +
                  http::html_escape(product_title) + " account of <strong>" +
                  http::html_escape(business_name) +
                  "</strong> to ZAVO ONE, so you can see and run it there.</p>"
                  "<form method=\"post\" action=\"" +
                  http::html_escape(action) + "\"><input type=\"hidden\" name=\"code\" value=\"" +
                  http::html_escape(code) +
                  "\"><button type=\"submit\" style=\"font: inherit; font-weight: 600; "
                  "padding: 10px 20px; border: 0; border-radius: 8px; background: #0f3d3e; "
                  "color: #fff; cursor: pointer;\">Link</button></form>");
}

// Takes plain text for both arguments; markup in the sentence would be shown as text, not applied.
std::string link_message_page(std::string_view title, std::string_view sentence) {
  return page(title, "<h1 style=\"font-size: 22px; margin: 0 0 12px;\">" +
                         http::html_escape(title) + "</h1><p style=\"line-height: 1.5;\">" +
                         http::html_escape(sentence) + "</p>");
}

}  // namespace zavo::areas::products
