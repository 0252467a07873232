/*
 * Builds the HTML pages of the payment flow and the redirect that follows a posted form. Both
 * replies forbid caching and referrers, because a page's address can hold a session id that
 * shouldn't be kept or passed on to the next site.
 */
#include "areas/billing/billing_page.h"

namespace zavo::areas::billing {
namespace {

// Kept inline because the page's policy starts from default-src 'none': a linked stylesheet would
// be blocked, and only inline styles are let through.
constexpr std::string_view kStyle = R"(<style>
body{font-family:system-ui,sans-serif;background:#f4f5f7;color:#1f2328;margin:0}
main{max-width:440px;margin:48px auto;background:#fff;border-radius:12px;padding:28px;
box-shadow:0 2px 12px rgba(0,0,0,.08)}
h1{font-size:20px;margin:0 0 6px}p{margin:0 0 16px;color:#57606a}
.price{font-size:28px;color:#1f2328;font-weight:600}
label{display:block;margin:0 0 6px}input{width:100%;box-sizing:border-box;padding:10px;
border:1px solid #d0d7de;border-radius:8px;font:inherit;margin:0 0 12px}
button{padding:10px 16px;border:1px solid #d0d7de;border-radius:8px;background:#fff;font:inherit;
cursor:pointer;margin:0 8px 0 0}.pay{background:#1f6feb;border-color:#1f6feb;color:#fff}
.problem{color:#cf222e}
</style>)";

}  // namespace

void send_billing_page(net::Response& response, int status, std::string_view title,
                       std::string_view body_html) {
  std::string page =
      "<!doctype html>\n<html lang=\"en-NZ\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += http::html_escape(title);
  page += "</title>\n";
  page += kStyle;
  page += "</head><body><main>\n";
  page += body_html;
  page += "\n</main></body></html>\n";
  // Error pages such as 402 and 404 come through here too, so they carry the same headers as a
  // 200.
  response.status = status;
  response.headers.set("Cache-Control", "no-store");
  response.headers.set("Referrer-Policy", "no-referrer");
  // No form-action: paying ends in a redirect to the console's own origin.
  response.headers.set("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
  response.set_body(std::move(page), "text/html; charset=utf-8");
}

void send_see_other(net::Response& response, std::string_view location) {
  response.status = 303;
  response.headers.set("Cache-Control", "no-store");
  response.headers.set("Referrer-Policy", "no-referrer");
  response.headers.set("Location", std::string(location));
}

}  // namespace zavo::areas::billing
