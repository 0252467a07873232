/*
 * Runs a Google-style sign-in on this server's own consent page and sends the browser back to the
 * console with a one-time code. The authorize step checks the request, stores a flow and shows the
 * page; the callback step finds that flow again by its id, settles on an account and grants the
 * code. The redirect address and PKCE challenge are kept in the flow, so the callback takes
 * neither from the posted form. Both steps work only while development sign-in is on.
 */
#include <algorithm>

#include "auth_service/account_store.h"
#include "auth_service/auth_routes.h"
#include "auth_service/consent_page.h"
#include "auth_service/google_grants.h"
#include "auth_service/redirect_target.h"
#include "http/form.h"
#include "http/json_body.h"
#include "http/percent_encode.h"

namespace zavo::auth_service {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Listed on the consent page: demo accounts and those made through this page before.
constexpr int kMostListed = 50;

void send_page(net::Response& response, int status, const std::string& html) {
  response.status = status;
  response.headers.set("Cache-Control", "no-store");
  response.headers.set("Referrer-Policy", "no-referrer");
  response.headers.set("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
  response.set_body(html, "text/html; charset=utf-8");
}

// Back to the console, which was checked against the allow-list when the flow started.
void send_back(net::Response& response, std::string_view redirect_to, const Params& params) {
  std::string target(redirect_to);
  char separator = '?';
  for (const auto& [name, value] : params) {
    target += separator + name + "=" + http::percent_encode(value);
    separator = '&';
  }
  // 303 makes the browser follow with a GET even after the consent form's POST, so the form is not
  // posted again to the console.
  response.status = 303;
  response.headers.set("Cache-Control", "no-store");
  response.headers.set("Referrer-Policy", "no-referrer");
  response.headers.set("Location", target);
}

// Cut off at kMostListed in address order. An account past the cut can still be entered, because
// the callback checks the account itself and not this list.
std::vector<std::string> listed_accounts(store::Connection& db) {
  auto rows = db.prepare(
      "SELECT email FROM auth_accounts WHERE demo = 1 OR provider = 'google' "
      "ORDER BY email LIMIT ?");
  rows.bind_all(kMostListed);
  std::vector<std::string> emails;
  while (rows.step()) {
    emails.push_back(rows.text(0));
  }
  return emails;
}

// The consent page posts its form; the authorisation request comes as a query.
class PageParams {
 public:
  // Keeps a reference to the call, so it must not outlive the handler that made it.
  explicit PageParams(const http::Call& call)
      : call_(call), form_(http::parse_form(call.request.body)) {}
  // A form field wins over a query parameter of the same name, and the first of repeated fields
  // counts. A missing name gives an empty string, so callers need has() to tell missing from
  // empty.
  std::string value(std::string_view name) const {
    for (const auto& [key, value] : form_) {
      if (key == name) {
        return value;
      }
    }
    return std::string(call_.request.param(name).value_or(""));
  }
  bool has(std::string_view name) const {
    return call_.request.param(name) ||
           std::any_of(form_.begin(), form_.end(),
                       [&](const auto& pair) { return pair.first == name; });
  }

 private:
  const http::Call& call_;
  std::vector<std::pair<std::string, std::string>> form_;
};

void authorize(http::Call& call, net::Response& response) {
  const PageParams request(call);
  if (!call.app.settings.development_sign_in) {
    send_page(response, 400, problem_page("Google sign-in is not set up on this server."));
    return;
  }
  if (request.value("provider") != "google") {
    send_page(response, 400, problem_page("Only Google sign-in is offered here."));
    return;
  }
  const std::string redirect_to = request.value("redirect_to");
  // This must come before any send_back: the errors above it are shown as a page because the
  // address has not been checked yet.
  if (!is_allowed_redirect(call.app.settings.console_origins, redirect_to)) {
    send_page(response, 400,
              problem_page("This sign-in cannot go back to that address: it is not one of "
                           "ZAVO ONE's own."));
    return;
  }
  std::string method = request.value("code_challenge_method");
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string challenge = request.value("code_challenge");
  // A SHA-256 hash has 32 bytes, or 256 bits; at 6 bits a character, unpadded Base64url needs 43
  // characters.
  if (challenge.size() != 43 || method != "s256") {
    send_back(response, redirect_to,
              {{"error", "invalid_request"},
               {"error_description", "Sign-in needs a PKCE code challenge (S256)."}});
    return;
  }
  const std::string flow = start_google_flow(call.db(), redirect_to, challenge, store::now());
  send_page(response, 200, consent_page(flow, listed_accounts(call.db()), ""));
}

void callback(http::Call& call, net::Response& response, const ApiPeople& people) {
  const PageParams request(call);
  const auto now = store::now();
  // With development sign-in off no flow is looked up, so the request ends on the same page as an
  // unknown or expired one.
  const auto flow = call.app.settings.development_sign_in
                        ? find_google_flow(call.db(), request.value("flow"), now)
                        : std::nullopt;
  if (!flow) {
    send_page(response, 400,
              problem_page("This sign-in page has expired. Start again from ZAVO ONE."));
    return;
  }
  if (request.has("cancel")) {
    end_google_flow(call.db(), flow->id);
    send_back(response, flow->redirect_to,
              {{"error", "access_denied"}, {"error_description", "The sign-in was cancelled."}});
    return;
  }
  const std::string email = normalise_email(request.value("email"));
  // The posted address may be anything, not just a listed one, so it is judged afresh here.
  auto account = find_account_by_email(call.db(), email);
  // Only demo accounts, accounts made here, and addresses new to this server: anything else
  // belongs to a real person, whose own password this page must not stand in for.
  const bool usable =
      looks_like_email(email) && (account ? account->demo || account->provider == "google"
                                          : !people.knows_email(call.db(), email));
  // The flow is left open, so the person can choose again on the same page until it expires.
  if (!usable) {
    send_page(response, 200,
              consent_page(flow->id, listed_accounts(call.db()),
                           "Pick a demo account, or an address that is new to this server."));
    return;
  }
  // Ended before the sign-up check, so a refused sign-up also has to start again from the console.
  end_google_flow(call.db(), flow->id);
  if (!account) {
    if (!call.app.settings.self_signup) {
      send_back(response, flow->redirect_to,
                {{"error", "access_denied"},
                 {"error_code", "signup_disabled"},
                 {"error_description", "Sign-up is not open on this server."}});
      return;
    }
    account = create_account(call.db(), {email, std::nullopt, "google", true, false}, now);
  }
  const std::string code = grant_google_code(call.db(), account->id, flow->code_challenge, now);
  send_back(response, flow->redirect_to, {{"code", code}});
}

}  // namespace

void register_google_routes(http::Router& router, std::shared_ptr<const ApiPeople> people) {
  router.page("GET", "/auth/v1/authorize", authorize);
  router.page("POST", "/auth/v1/callback", [people](http::Call& call, net::Response& response) {
    callback(call, response, *people);
  });
}

}  // namespace zavo::auth_service
