/*
 * Starts a plan purchase or a visit to the billing portal by sending one form-encoded POST and
 * turning the reply into a page address or a PaymentProblem. Both public calls take the same path:
 * post_form sends the fields, read_answer sorts the outcome by status and shape, and the method
 * then checks the fields it needs. The calls share only the base address and the key, which they
 * don't change, and each makes its own HTTP client.
 */
#include "areas/billing/stripe_client.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "http/percent_encode.h"
#include "http/service_url.h"
#include "store/json_fields.h"
#include "store/outside_json.h"

namespace zavo::areas::billing {
namespace {

using nlohmann::json;
using store::text_field;

constexpr auto kWait = std::chrono::seconds(10);
// The service's replies here are a few kilobytes; a larger one is not read to its end.
constexpr std::size_t kMaxReplyBytes = 1 << 20;

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Names and values are both encoded, so a '&' or '=' inside one can't split the form: {a, 1} and
// {b, 2} give "a=1&b=2".
std::string form_body(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // Empty only before the first pair, because each pair adds at least its '='.
    if (!body.empty()) {
      body += '&';
    }
    body += http::percent_encode(name) + "=" + http::percent_encode(value);
  }
  return body;
}

struct Answer {
  int status = 0;
  std::string body;
};

// Gives nothing when the exchange itself failed; an HTTP error status still counts as an answer
// and is left for read_answer to judge.
std::optional<Answer> post_form(std::string_view base_url, std::string_view secret_key,
                                std::string_view path, const FormFields& fields) {
  const auto url = http::split_service_url(base_url);
  httplib::Client client(url.origin);
  client.set_connection_timeout(kWait);
  client.set_read_timeout(kWait);
  client.set_write_timeout(kWait);
  // A redirect is not followed, so the key and the form go only to the configured address; the 3xx
  // status then ends as `unexpected`.
  client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  client.enable_server_certificate_verification(true);
#endif

  Answer answer;
  httplib::Request request;
  request.method = "POST";
  request.path = url.path + std::string(path);
  request.headers.emplace("Accept", "application/json");
  request.headers.emplace("Authorization", "Bearer " + std::string(secret_key));
  request.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
  request.body = form_body(fields);
  // With a receiver set, httplib hands the body over piece by piece here and leaves the result's
  // own body empty. It writes into `answer`, which must outlive the send.
  request.content_receiver = [&answer](const char* data, std::size_t length, std::uint64_t,
                                       std::uint64_t) {
    // Tested before appending, so the body never grows past 1,048,576 bytes. With 1,048,000 held,
    // a piece of 1,000 would make 1,049,000: returning false stops the transfer, and the send then
    // counts as failed.
    if (answer.body.size() + length > kMaxReplyBytes) {
      return false;
    }
    answer.body.append(data, length);
    return true;
  };
  const auto result = client.send(request);
  // The header held the key; it is not left behind in freed memory.
  for (auto& [name, value] : request.headers) {
    if (name == "Authorization") {
      OPENSSL_cleanse(value.data(), value.size());
    }
  }
  // Looked at only after the header is wiped, so a failed send goes through the wiping too.
  if (!result) {
    return std::nullopt;
  }
  answer.status = result->status;
  return answer;
}

// The order matters: 401 and 403 point at the key and must be picked out before the general status
// test, which makes 302, 400 and 500 alike `unexpected`.
PaymentResult<json> read_answer(const std::optional<Answer>& answer) {
  if (!answer) {
    return PaymentProblem::unreachable;
  }
  if (answer->status == 401 || answer->status == 403) {
    return PaymentProblem::refused;
  }
  if (answer->status < 200 || answer->status > 299) {
    return PaymentProblem::unexpected;
  }
  auto body = store::parse_outside_json(answer->body);
  // A 2xx body such as [] can be valid JSON and still have no named fields, which both callers go
  // on to read.
  if (!body.is_object()) {
    return PaymentProblem::unexpected;
  }
  return body;
}

// Only a web address the browser can be sent to.
bool is_page_address(std::string_view url) {
  // An empty text fails as well, and so does any other scheme. The match is case-sensitive.
  return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

StripeClient::StripeClient(std::string base_url, std::string secret_key)
    : base_url_(std::move(base_url)), secret_key_(std::move(secret_key)) {}

// This body runs before the members are destroyed, so the key is overwritten while the string
// still owns its memory.
StripeClient::~StripeClient() {
  OPENSSL_cleanse(secret_key_.data(), secret_key_.size());
}

PaymentResult<CheckoutSession> StripeClient::create_checkout_session(
    const CheckoutRequest& request) const {
  // The bracketed names carry nested values in a flat form: line_items[0][price] is the price of
  // the first line item.
  auto body = read_answer(post_form(base_url_, secret_key_, "/v1/checkout/sessions",
                                    {{"mode", "subscription"},
                                     {"line_items[0][price]", request.price_id},
                                     {"line_items[0][quantity]", "1"},
                                     {"client_reference_id", request.organization_id},
                                     {"metadata[plan]", request.plan},
                                     {"success_url", request.success_url},
                                     {"cancel_url", request.cancel_url}}));
  if (auto* problem = std::get_if<PaymentProblem>(&body)) {
    return *problem;
  }
  const auto& session = std::get<json>(body);
  CheckoutSession created{text_field(session, "id"), text_field(session, "url")};
  // A success status alone isn't enough: without an id and an address to open, the caller would
  // have nothing to send the browser to.
  if (created.id.empty() || !is_page_address(created.url)) {
    return PaymentProblem::unexpected;
  }
  return created;
}

// Works as create_checkout_session does, but a portal session is only its address, so no id is
// asked for.
PaymentResult<PortalSession> StripeClient::create_portal_session(
    std::string_view customer_id, std::string_view return_url) const {
  auto body = read_answer(
      post_form(base_url_, secret_key_, "/v1/billing_portal/sessions",
                {{"customer", std::string(customer_id)}, {"return_url", std::string(return_url)}}));
  if (auto* problem = std::get_if<PaymentProblem>(&body)) {
    return *problem;
  }
  PortalSession created{text_field(std::get<json>(body), "url")};
  if (!is_page_address(created.url)) {
    return PaymentProblem::unexpected;
  }
  return created;
}

}  // namespace zavo::areas::billing
