/*
 * Plays the payment service inside this server, from the API call that opens a session to the page
 * where a person pays. The API handlers check the key and the form, put a session in the shared
 * book and reply with the address of its page. The page handlers find the session by the id at the
 * end of the path. Paying takes the session out of the book, posts a signed event to the webhook
 * and redirects on success; on failure the session goes back for another try. Handlers share one
 * StandIn, whose book does its own locking.
 */
#include "areas/billing/payment_stand_in.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "areas/billing/billing_page.h"
#include "areas/billing/event_signature.h"
#include "areas/billing/plans.h"
#include "auth/sign_in_token.h"
#include "http/form.h"
#include "http/own_base_url.h"
#include "http/service_gate.h"
#include "store/clock.h"
#include "store/digest.h"
#include "store/ids.h"

namespace zavo::areas::billing {
namespace {

using nlohmann::json;

// Sessions no one finishes stay until they end; a flood of them is refused rather than kept.
constexpr std::size_t kMostOpenSessions = 10000;
// Set separately for connecting and for reading, so the two waits can add up while the person's
// browser is still waiting for the payment page's answer.
constexpr auto kWebhookWait = std::chrono::seconds(10);

constexpr std::string_view kDeclined =
    "Your card was declined. Use the test card 4242 4242 4242 4242.";
constexpr std::string_view kEnded =
    "This payment page has ended. Go back to ZAVO ONE and choose the plan again.";

// Holds either a checkout or a portal session, told apart by which fields are filled: a portal
// session has an empty plan, a checkout has an empty return_url. The page handlers test exactly
// that, so an id of one kind shows the ended page of the other. Both creators fill the fields by
// position, so a new or moved field must be matched in both.
struct Session {
  std::string id;
  std::string plan;
  std::string organization_id;
  json metadata;
  std::string success_url;
  std::string cancel_url;
  // Set for a billing portal session.
  std::string return_url;
  store::TimePoint ends_at;
};

// The open sessions, shared by the API and the pages.
class SessionBook {
 public:
  // False when too many are open.
  bool open(Session session) {
    const std::lock_guard lock(mutex_);
    // Ended sessions go before the count is taken, so they never use up room. With 9,999 left a
    // new one still fits; with 10,000 it is refused.
    drop_ended(store::now());
    if (sessions_.size() >= kMostOpenSessions) {
      return false;
    }
    auto id = session.id;
    sessions_.insert_or_assign(std::move(id), std::move(session));
    return true;
  }
  // Returns a copy, so the caller can go on using it after the lock is released, even if another
  // request takes the session meanwhile. An ended session is reported as missing but stays in the
  // map until open() or take() removes it.
  std::optional<Session> find(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(id);
    if (found == sessions_.end() || found->second.ends_at <= store::now()) {
      return std::nullopt;
    }
    return found->second;
  }
  // Takes the session out, so no one else can use it at the same time.
  std::optional<Session> take(const std::string& id) {
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) {
      return std::nullopt;
    }
    Session session = std::move(found->second);
    // Erased before the end time is checked, so a session that has ended leaves the book here too,
    // although the caller gets nothing.
    sessions_.erase(found);
    if (session.ends_at <= store::now()) {
      return std::nullopt;
    }
    return session;
  }
  // Puts back a session whose payment could not be told to this server.
  void give_back(Session session) {
    // The cap isn't checked here: a session that was already let in must not be lost because
    // others filled the book while its webhook call ran. Its end time is unchanged, so trying
    // again doesn't lengthen its life.
    const std::lock_guard lock(mutex_);
    auto id = session.id;
    sessions_.insert_or_assign(std::move(id), std::move(session));
  }

 private:
  // The caller must already hold mutex_, which can't be locked twice by one thread. A session
  // whose end equals `now` counts as ended, the same boundary find() and take() use.
  void drop_ended(store::TimePoint now) {
    std::erase_if(sessions_, [now](const auto& entry) { return entry.second.ends_at <= now; });
  }

  // Guards sessions_; mutable so that the const find() can lock it.
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Session> sessions_;
};

struct StandIn {
  // A reference, not a copy: the settings must outlive every route that holds this StandIn.
  const settings::ServerSettings& settings;
  SessionBook sessions;
  http::ServiceGate gate;
};

void send_json(net::Response& response, int status, const json& body) {
  response.status = status;
  response.set_body(body.dump(), "application/json");
}

// The service's error body.
void send_error(net::Response& response, int status, std::string_view message) {
  send_json(response, status,
            {{"error", {{"type", "invalid_request_error"}, {"message", message}}}});
}

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// sides. Its running time doesn't depend on where the bytes differ. An empty expected key matches
// nothing, so a server without a key set refuses every call.
bool same_secret(std::string_view given, std::string_view expected) {
  return !expected.empty() && given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// True means the 401 has already been written and the caller must return without touching the
// response. A missing bearer token and a wrong key get the same answer.
bool refuse_unless_signed_in(const StandIn& stand_in, const net::Request& request,
                             net::Response& response) {
  const auto key = auth::bearer_token(request.header("Authorization"));
  if (key && same_secret(*key, stand_in.settings.payment.secret_key)) {
    return false;
  }
  send_error(response, 401, "Invalid API Key provided.");
  return true;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The first field of that name wins. A missing field and an empty one both come back as empty
// text, so callers check the value rather than whether it was sent.
std::string field(const Fields& fields, std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (key == name) {
      return value;
    }
  }
  return {};
}

bool is_page_address(std::string_view url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

// Used both for the page addresses handed to the browser and for the webhook call, so both follow
// the Host the request came in on. A missing Host is passed on as empty text beside the local
// address and port.
std::string own_base(const net::Request& request) {
  return http::own_base_url(request.header("Host").value_or(""), request.local_address,
                            request.local_port);
}

// The plan whose price the service knows by `price_id`.
std::optional<std::string> plan_of_price(const StandIn& stand_in, std::string_view price_id) {
  for (const auto& [plan, price] : stand_in.settings.payment.price_ids) {
    if (price == price_id) {
      return plan;
    }
  }
  return std::nullopt;
}

// Checks run in order: key, mode, price and quantity, then the two return addresses. The session
// enters the book only after all of them pass, so a refused call leaves nothing behind.
void answer_checkout_session(StandIn& stand_in, const net::Request& request,
                             net::Response& response) {
  if (refuse_unless_signed_in(stand_in, request, response)) {
    return;
  }
  const auto fields = http::parse_form(request.body);
  if (field(fields, "mode") != "subscription") {
    send_error(response, 400, "This account only sells subscriptions: mode must be subscription.");
    return;
  }
  // The price id is turned back into a plan id here, and from then on the session carries only the
  // plan. The quantity is compared as text, so "01" is refused.
  const auto plan = plan_of_price(stand_in, field(fields, "line_items[0][price]"));
  if (!plan || field(fields, "line_items[0][quantity]") != "1") {
    send_error(response, 400, "No such price, or a quantity other than 1.");
    return;
  }
  Session session{"cs_test_" + store::random_hex(24),
                  *plan,
                  field(fields, "client_reference_id"),
                  json::object(),
                  field(fields, "success_url"),
                  field(fields, "cancel_url"),
                  {},
                  store::now() + stand_in.settings.payment.stand_in_session_lifetime};
  if (!is_page_address(session.success_url) || !is_page_address(session.cancel_url)) {
    send_error(response, 400, "Not a valid URL: success_url and cancel_url are required.");
    return;
  }
  constexpr std::string_view kMetadata = "metadata[";
  for (const auto& [name, value] : fields) {
    if (name.starts_with(kMetadata) && name.ends_with(']')) {
      // Keeps the text between the brackets: "metadata[plan]" has 14 characters and the prefix 9,
      // so 14 - 9 - 1 = 4 characters are kept, "plan". A name that passes both tests has at least
      // 10 characters, so the length can't go below zero. If a key is repeated, the last value
      // stays.
      session.metadata[name.substr(kMetadata.size(), name.size() - kMetadata.size() - 1)] = value;
    }
  }
  const std::string url = own_base(request) + std::string(kPayPagePath) + session.id;
  // Built in full before open(), because the session is moved into the book there and its fields
  // can't be read afterwards. An empty organization id is sent as null.
  json reply = {{"id", session.id},
                {"object", "checkout.session"},
                {"mode", "subscription"},
                {"status", "open"},
                {"url", url},
                {"client_reference_id",
                 session.organization_id.empty() ? json(nullptr) : json(session.organization_id)},
                {"success_url", session.success_url},
                {"cancel_url", session.cancel_url},
                {"metadata", session.metadata},
                {"expires_at", std::chrono::duration_cast<std::chrono::seconds>(
                                   session.ends_at.time_since_epoch())
                                   .count()}};
  if (!stand_in.sessions.open(std::move(session))) {
    send_error(response, 429, "Too many open sessions. Try again later.");
    return;
  }
  send_json(response, 200, reply);
}

void answer_portal_session(StandIn& stand_in, const net::Request& request,
                           net::Response& response) {
  if (refuse_unless_signed_in(stand_in, request, response)) {
    return;
  }
  const auto fields = http::parse_form(request.body);
  const std::string customer = field(fields, "customer");
  const std::string return_url = field(fields, "return_url");
  // Customers aren't stored here. The id is checked by its prefix and echoed in the reply, while
  // the session itself keeps just the return address.
  if (!customer.starts_with("cus_") || !is_page_address(return_url)) {
    send_error(response, 400, "No such customer, or no valid return_url.");
    return;
  }
  Session session{"bps_" + store::random_hex(24),
                  {},
                  {},
                  json::object(),
                  {},
                  {},
                  return_url,
                  store::now() + stand_in.settings.payment.stand_in_session_lifetime};
  const std::string url = own_base(request) + std::string(kPortalPagePath) + session.id;
  json reply = {{"id", session.id},
                {"object", "billing_portal.session"},
                {"customer", customer},
                {"return_url", return_url},
                {"url", url}};
  if (!stand_in.sessions.open(std::move(session))) {
    send_error(response, 429, "Too many open sessions. Try again later.");
    return;
  }
  send_json(response, 200, reply);
}

// The path must begin with `prefix`, which the routes ensure: "/pay/abc" with "/pay/" gives "abc".
// A path shorter than the prefix would make substr throw.
std::string session_id_of(const net::Request& request, std::string_view prefix) {
  return request.path.substr(prefix.size());
}

// The pointer leads into the static list in plans_on_offer(), so it stays valid after the call;
// null means no such plan.
const json* plan_named(std::string_view id) {
  for (const auto& plan : plans_on_offer()) {
    if (plan["id"] == id) {
      return &plan;
    }
  }
  return nullptr;
}

// Serves the first view as well as the declined and failed ones; `problem` is empty when there is
// nothing to report. For "growth" it shows the name Growth and $299. A plan no longer on offer
// falls back to its id and a price of 0. The form posts to the session's own address, and the
// button pressed decides `action`.
void send_pay_page(net::Response& response, int status, const Session& session,
                   std::string_view problem) {
  const json* plan = plan_named(session.plan);
  const std::string name = plan ? (*plan)["name"].get<std::string>() : session.plan;
  const std::string price = plan ? std::to_string((*plan)["price"].get<int>()) : "0";
  std::string body = "<h1>ZAVO ONE " + http::html_escape(name) +
                     " plan</h1>\n<p><span class=\"price\">$" + http::html_escape(price) +
                     "</span> NZD / month, plus GST</p>\n";
  if (!problem.empty()) {
    body += "<p class=\"problem\" role=\"alert\">" + http::html_escape(problem) + "</p>\n";
  }
  body += "<form method=\"post\" action=\"" +
          http::html_escape(std::string(kPayPagePath) + session.id) +
          "\">\n<label for=\"card\">Card number</label>\n"
          "<input id=\"card\" name=\"card\" inputmode=\"numeric\" autocomplete=\"off\" "
          "placeholder=\"4242 4242 4242 4242\">\n"
          "<p>Use the test card 4242 4242 4242 4242</p>\n"
          "<button class=\"pay\" type=\"submit\" name=\"action\" value=\"pay\">Pay</button>"
          "<button type=\"submit\" name=\"action\" value=\"cancel\" formnovalidate>Cancel"
          "</button>\n</form>";
  send_billing_page(response, status, "Pay for ZAVO ONE (local stand-in)", body);
}

void send_ended_page(net::Response& response) {
  send_billing_page(response, 404, "Payment page ended",
                    "<h1>Payment page ended</h1><p>" + http::html_escape(kEnded) + "</p>");
}

void answer_pay_page(StandIn& stand_in, const net::Request& request, net::Response& response) {
  const auto session = stand_in.sessions.find(session_id_of(request, kPayPagePath));
  if (!session || session->plan.empty()) {
    send_ended_page(response);
    return;
  }
  send_pay_page(response, 200, *session, {});
}

// Spaces are dropped before comparing, so "4242 4242 4242 4242" and the unspaced number both
// match, while dashes or other characters don't. The joined digits are overwritten before the
// string is freed, which is why the result is worked out first.
bool is_test_card(std::string_view typed) {
  std::string digits;
  for (const char c : typed) {
    if (c != ' ') {
      digits += c;
    }
  }
  const bool matches = digits == kTestCard;
  OPENSSL_cleanse(digits.data(), digits.size());
  return matches;
}

// The event Stripe sends when a checkout is paid for.
json completed_event(const Session& session) {
  // The event's `created` time is in whole unix seconds, so the fraction is cut off.
  const auto created =
      std::chrono::duration_cast<std::chrono::seconds>(store::now().time_since_epoch()).count();
  return {{"id", "evt_" + store::random_hex(24)},
          {"object", "event"},
          {"type", "checkout.session.completed"},
          {"created", created},
          {"livemode", false},
          {"data",
           {{"object",
             {{"id", session.id},
              {"object", "checkout.session"},
              {"mode", "subscription"},
              {"status", "complete"},
              {"payment_status", "paid"},
              {"client_reference_id", session.organization_id},
              // One customer record per business, as a returning business would have.
              {"customer", "cus_" + store::sha256_hex(session.organization_id).substr(0, 24)},
              {"subscription", "sub_" + store::random_hex(12)},
              {"metadata", session.metadata}}}}}};
}

// Sends the event to this server's webhook, as the payment service would; whether it was taken.
bool tell_webhook(const StandIn& stand_in, const net::Request& request, const json& event) {
  // Turned into text once, because the signature covers these exact bytes and the same string must
  // be the body that is sent.
  const std::string payload = event.dump();
  httplib::Client client(own_base(request));
  client.set_connection_timeout(kWebhookWait);
  client.set_read_timeout(kWebhookWait);
  client.set_follow_location(false);
  const httplib::Headers headers = {
      {"Stripe-Signature",
       signature_header(payload, stand_in.settings.payment.webhook_secret, store::now())}};
  const auto result = client.Post("/v1/billing/webhook", headers, payload, "application/json");
  // No reply at all makes `result` false, and this is tested before the status is read. Redirects
  // aren't followed, so a 3xx counts as not taken, like any other status outside 200 to 299.
  return result && result->status >= 200 && result->status <= 299;
}

void answer_payment(StandIn& stand_in, const net::Request& request, net::Response& response) {
  const std::string id = session_id_of(request, kPayPagePath);
  const auto fields = http::parse_form(request.body);
  const std::string action = field(fields, "action");
  if (action == "cancel") {
    auto session = stand_in.sessions.take(id);
    if (!session || session->plan.empty()) {
      send_ended_page(response);
      return;
    }
    send_see_other(response, session->cancel_url);
    return;
  }
  // Only looked up at this point, so a mistyped card leaves the session open for another try. Any
  // action other than "cancel" is handled as a payment.
  auto session = stand_in.sessions.find(id);
  if (!session || session->plan.empty()) {
    send_ended_page(response);
    return;
  }
  if (!is_test_card(field(fields, "card"))) {
    send_pay_page(response, 402, *session, kDeclined);
    return;
  }
  // Two payments for one session can both get past find(), but only one gets it from take(); the
  // other sees the ended page. This must come before the webhook call, or both could send an
  // event.
  session = stand_in.sessions.take(id);
  if (!session) {
    send_ended_page(response);
    return;
  }
  // `pass` stays in scope until the webhook has answered, because this request waits on another
  // request to the same server. Without a pass the event is neither built nor sent, and the
  // payment fails the same way as a refused webhook.
  auto pass = stand_in.gate.enter(stand_in.settings.payment.calls_at_once);
  if (!pass || !tell_webhook(stand_in, request, completed_event(*session))) {
    // The copy is needed because the original is moved back into the book while the page still
    // needs its id and plan. It goes back before the page is written, so it is there when the
    // person presses Pay again.
    const Session kept = *session;
    stand_in.sessions.give_back(std::move(*session));
    send_pay_page(response, 502, kept,
                  "ZAVO ONE didn't hear about the payment, so nothing was charged. Try again.");
    return;
  }
  send_see_other(response, session->success_url);
}

void answer_portal_page(StandIn& stand_in, const net::Request& request, net::Response& response) {
  const auto session = stand_in.sessions.find(session_id_of(request, kPortalPagePath));
  if (!session || session->return_url.empty()) {
    send_billing_page(response, 404, "Billing page ended",
                      "<h1>Billing page ended</h1><p>Go back to ZAVO ONE and press Manage billing "
                      "again.</p>");
    return;
  }
  send_billing_page(response, 200, "Billing (local stand-in)",
                    "<h1>Billing</h1><p>Billing is managed by the payment service. Nothing to "
                    "change here in the local stand-in.</p>\n<p><a href=\"" +
                        http::html_escape(session->return_url) + "\">Back to ZAVO ONE</a></p>");
}

void register_routes(http::Router& router, const settings::ServerSettings& settings) {
  if (!settings::runs_payment_stand_in(settings)) {
    return;
  }
  // Each handler captures this pointer by value, so all five routes work on one book and one gate,
  // which live as long as any handler does. Only the API routes sit under `base`; the pages have
  // their own paths.
  const auto stand_in = std::make_shared<StandIn>(settings);
  const std::string base(kStandInPath);
  router.post_plain(base + "/v1/checkout/sessions",
                    [stand_in](const net::Request& request, net::Response& response) {
                      answer_checkout_session(*stand_in, request, response);
                    });
  router.post_plain(base + "/v1/billing_portal/sessions",
                    [stand_in](const net::Request& request, net::Response& response) {
                      answer_portal_session(*stand_in, request, response);
                    });
  const std::string pay = std::string(kPayPagePath) + http::kId;
  router.get_plain(pay, [stand_in](const net::Request& request, net::Response& response) {
    answer_pay_page(*stand_in, request, response);
  });
  router.post_plain(pay, [stand_in](const net::Request& request, net::Response& response) {
    answer_payment(*stand_in, request, response);
  });
  router.get_plain(std::string(kPortalPagePath) + http::kId,
                   [stand_in](const net::Request& request, net::Response& response) {
                     answer_portal_page(*stand_in, request, response);
                   });
}

}  // namespace

http::StandIn payment_stand_in() {
  return {"Payments", register_routes};
}

}  // namespace zavo::areas::billing
