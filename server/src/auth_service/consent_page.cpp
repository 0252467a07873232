#include "auth_service/consent_page.h"

#include "http/html_escape.h"

namespace zavo::auth_service {
namespace {

using http::html_escape;

constexpr std::string_view kHead = R"(<!doctype html>
<html lang="en-NZ"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Sign in with Google (local stand-in)</title>
<style>
body{font-family:system-ui,sans-serif;background:#f4f5f7;color:#1f2328;margin:0}
main{max-width:420px;margin:48px auto;background:#fff;border-radius:12px;padding:28px;
box-shadow:0 2px 12px rgba(0,0,0,.08)}
h1{font-size:20px;margin:0 0 6px}p{margin:0 0 18px;color:#57606a}
form{margin:0 0 10px}button{width:100%;padding:10px 12px;border:1px solid #d0d7de;
border-radius:8px;background:#fff;font:inherit;text-align:left;cursor:pointer}
button:hover{background:#f6f8fa}input{width:100%;box-sizing:border-box;padding:10px;
border:1px solid #d0d7de;border-radius:8px;font:inherit;margin:0 0 8px}
.cancel{text-align:center;color:#cf222e}.problem{color:#cf222e}
</style></head><body><main>
)";

// Closes the elements that kHead leaves open, so the two must change together.
constexpr std::string_view kFoot = "</main></body></html>\n";

// The id lands inside a quoted attribute, so html_escape has to cover double quotes as well.
std::string hidden_flow(std::string_view flow_id) {
  return R"(<input type="hidden" name="flow" value=")" + html_escape(flow_id) + R"(">)";
}

}  // namespace

std::string consent_page(std::string_view flow_id, const std::vector<std::string>& demo_emails,
                         std::string_view problem) {
  std::string page(kHead);
  page +=
      "<h1>Choose an account</h1><p>to continue to ZAVO ONE. This is the local stand-in for "
      "Google: no password is asked.</p>\n";
  if (!problem.empty()) {
    page += R"(<p class="problem" role="alert">)" + html_escape(problem) + "</p>\n";
  }
  // An empty list leaves just the typed-address and cancel forms. The address goes in twice, as
  // the posted value and as the button's label.
  for (const auto& email : demo_emails) {
    page += R"(<form method="post" action="/auth/v1/callback">)" + hidden_flow(flow_id) +
            R"(<input type="hidden" name="email" value=")" + html_escape(email) +
            R"("><button type="submit">)" + html_escape(email) + "</button></form>\n";
  }
  page += R"(<form method="post" action="/auth/v1/callback">)" + hidden_flow(flow_id) +
          R"(<label for="email">Use another account</label>)"
          R"(<input id="email" name="email" type="email" placeholder="someone@example.co.nz")"
          R"( required><button type="submit">Continue</button></form>)"
          "\n";
  // Cancel is a form of its own because the typed address is required: in the same form, the
  // browser would block the button while that field is empty.
  page += R"(<form method="post" action="/auth/v1/callback">)" + hidden_flow(flow_id) +
          R"(<input type="hidden" name="cancel" value="1">)"
          R"(<button class="cancel" type="submit">Cancel</button></form>)"
          "\n";
  page += kFoot;
  return page;
}

std::string problem_page(std::string_view message) {
  return std::string(kHead) + "<h1>Google sign-in</h1><p class=\"problem\" role=\"alert\">" +
         html_escape(message) + "</p>" + std::string(kFoot);
}

}  // namespace zavo::auth_service
