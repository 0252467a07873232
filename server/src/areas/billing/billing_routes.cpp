/*
 * Shows a business its plan, opens checkout and billing portal sessions at the payment service,
 * and switches a plan on when the service's signed event reports a completed checkout. Checkout
 * and portal share one shape: a read step checks the caller and gathers what is needed, the
 * service is asked outside any transaction, and a write step checks the caller again and records
 * the event. Opening either session leaves the billing setting as it was; here only the webhook
 * writes it. That path has no signed-in caller, so it relies on the signature and on the ids
 * inside the session.
 */
#include "areas/billing/billing_routes.h"

#include <memory>
#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/billing/event_signature.h"
#include "areas/billing/payment_events.h"
#include "areas/billing/payment_stand_in.h"
#include "areas/billing/plans.h"
#include "areas/billing/return_page.h"
#include "areas/billing/stripe_client.h"
#include "http/json_body.h"
#include "http/own_base_url.h"
#include "http/service_gate.h"
#include "http/service_url.h"
#include "store/json_fields.h"
#include "store/org_settings.h"
#include "store/outside_json.h"

namespace zavo::areas::billing {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using http::ServiceGate;
using http::StagedCall;
using nlohmann::json;
using store::text_field;

constexpr std::string_view kNoAnswer = "The payment service didn't answer. Try again in a minute.";
constexpr std::string_view kOffline =
    "Online payment isn't switched on for this server yet. Email ZAVO and we'll set up your plan.";
constexpr std::string_view kBusy =
    "ZAVO is busy with other requests to the payment service. Try again in a moment.";
// A webhook event is a few kilobytes.
constexpr std::size_t kMaxEventBytes = 64 * 1024;

// Falls back to the default billing when nothing is stored, so a caller can't tell that case
// apart. activate_plan needs to, and reads the setting directly.
json billing_of(store::Connection& db, std::string_view organization_id) {
  return store::read_org_setting_or(db, organization_id, "billing", default_billing());
}

Reply plan(Call& call) {
  return Reply::ok(plan_reply(billing_of(call.db(), call.caller.organization_id),
                              settings::takes_payments(call.app.settings)));
}

// The payment service the calls go to: the configured one, or this server's own stand-in at the
// address the request came in on.
std::string payment_base(const net::Request& request, const settings::ServerSettings& settings) {
  // With no api_url configured, the calls come back to this server at kStandInPath, so checkout
  // and portal run through the same client code either way.
  if (!settings.payment.api_url.empty()) {
    return settings.payment.api_url;
  }
  return http::own_stand_in_url(request, kStandInPath);
}

ReturnAddresses return_addresses_for(const Call& call) {
  const auto origin = call.request.header("Origin");
  return return_addresses(call.app.settings.console_origins, origin,
                          http::own_base_url(call.request.header("Host").value_or(""),
                                             call.request.local_address, call.request.local_port));
}

// A staged call's steps hold no transaction while the payment service is asked, so each step
// checks its caller again: an admin of the business, on a server that takes payments.
std::optional<Reply> admit_admin(Call& call) {
  // The caller is checked first, so someone who isn't an admin gets that refusal and not the 503
  // about payments being off.
  if (auto refusal = http::identify_caller(call, Access::admin)) {
    return refusal;
  }
  if (!settings::takes_payments(call.app.settings)) {
    return Reply::fail(503, kOffline);
  }
  return std::nullopt;
}

// Runs as checkout's read step and returns everything the payment call needs, so nothing has to be
// read from the database while the service is being asked.
std::variant<CheckoutRequest, Reply> checkout_request(Call& call) {
  if (auto refusal = admit_admin(call)) {
    return *refusal;
  }
  http::BodyFields fields(call.body);
  const auto chosen = fields.text("plan");
  if (fields.problem()) {
    return *fields.problem();
  }
  const auto& prices = call.app.settings.payment.price_ids;
  const auto price = chosen ? prices.find(*chosen) : prices.end();
  // A plan needs both a name this server knows and a configured price id. A known plan without a
  // price gets the same 400 as a misspelt one. `price` is read only after these tests, since it
  // may be end().
  if (!chosen || !is_plan(*chosen) || price == prices.end()) {
    return Reply::fail(400, "Choose one of the plans on offer.");
  }
  const json billing = billing_of(call.db(), call.caller.organization_id);
  // A flag missing from the setting reads as false, so only one that is stored as true stops the
  // checkout.
  if (billing.value("active", false) || billing.value("run_by_zavo", false)) {
    return Reply::fail(409, "This business already has a plan. Use Manage billing to switch.");
  }
  if (billing.value("set_up_needed", false)) {
    return Reply::fail(409, "Set up your receptionist first. Your plan belongs to it.");
  }
  auto addresses = return_addresses_for(call);
  return CheckoutRequest{price->second, *chosen, call.caller.organization_id,
                         std::move(addresses.done), std::move(addresses.cancelled)};
}

Reply checkout(StagedCall& staged, ServiceGate& gate) {
  auto checked = staged.read(checkout_request);
  if (auto* refusal = std::get_if<Reply>(&checked)) {
    return *refusal;
  }
  // `wanted` refers into `checked`, and the write step below still uses it, so `checked` has to
  // live until the function returns.
  const auto& wanted = std::get<CheckoutRequest>(checked);
  // Entered after the checks, so a refused request never takes up one of the calls_at_once places.
  auto pass = gate.enter(staged.app.settings.payment.calls_at_once);
  if (!pass) {
    return Reply::fail(503, kBusy);
  }
  const StripeClient client(payment_base(staged.request, staged.app.settings),
                            staged.app.settings.payment.secret_key);
  auto session = client.create_checkout_session(wanted);
  // Gives the place back once the service has answered, so another request can use it while this
  // one writes to the database.
  pass.reset();
  if (std::holds_alternative<PaymentProblem>(session)) {
    return Reply::fail(502, kNoAnswer);
  }
  const auto& opened = std::get<CheckoutSession>(session);
  // The session already exists at the service by now. If the second check refuses, its address
  // isn't handed out and no event is recorded.
  return staged.write([&](Call& call) {
    if (auto refusal = admit_admin(call)) {
      return *refusal;
    }
    audit::record_event(call, "product.checkout.opened",
                        call.caller.display_name + " opened the checkout for the " + plan_name(wanted.plan) +
                            " plan. Nothing is charged until payment is finished.",
                        {{"plan", wanted.plan}, {"session", opened.id}});
    return Reply::ok({{"url", opened.url}});
  });
}

// Carries the portal's details from the read step to the call made outside it.
struct PortalRequest {
  std::string customer_id;
  std::string return_url;
};

std::variant<PortalRequest, Reply> portal_request(Call& call) {
  if (auto refusal = admit_admin(call)) {
    return *refusal;
  }
  const json billing = billing_of(call.db(), call.caller.organization_id);
  const auto customer = billing.find("customer_id");
  // Both are needed: the flag alone gives no id to open a portal for, and a customer_id that isn't
  // a string counts as none.
  if (!billing.value("customer", false) || customer == billing.end() || !customer->is_string()) {
    return Reply::fail(409, "This business has no billing account yet. Choose a plan first.");
  }
  return PortalRequest{customer->get<std::string>(), return_addresses_for(call).back};
}

Reply billing_portal(StagedCall& staged, ServiceGate& gate) {
  auto checked = staged.read(portal_request);
  if (auto* refusal = std::get_if<Reply>(&checked)) {
    return *refusal;
  }
  const auto& wanted = std::get<PortalRequest>(checked);
  auto pass = gate.enter(staged.app.settings.payment.calls_at_once);
  if (!pass) {
    return Reply::fail(503, kBusy);
  }
  const StripeClient client(payment_base(staged.request, staged.app.settings),
                            staged.app.settings.payment.secret_key);
  auto session = client.create_portal_session(wanted.customer_id, wanted.return_url);
  pass.reset();
  if (std::holds_alternative<PaymentProblem>(session)) {
    return Reply::fail(502, kNoAnswer);
  }
  // The caller's rights may have changed while the service was answering, so they are checked
  // again before the address is returned.
  return staged.write([&](Call& call) {
    if (auto refusal = admit_admin(call)) {
      return *refusal;
    }
    audit::record_event(call, "product.billing_portal.opened",
                        call.caller.display_name + " opened the billing portal.");
    return Reply::ok({{"url", std::get<PortalSession>(session).url}});
  });
}

// Switches the plan of a paid checkout on. The business and the plan come from the session the
// service signed; a business this server doesn't know is refused, so the service tries again
// rather than losing the payment silently.
Reply activate_plan(Call& call, const json& session) {
  const std::string organization = text_field(session, "client_reference_id");
  const json metadata = session.value("metadata", json::object());
  // value() falls back only when the key is missing, so metadata sent as null arrives here as
  // null. Anything but an object leaves the plan name empty.
  const std::string chosen = metadata.is_object() ? text_field(metadata, "plan") : std::string();
  const std::string customer = text_field(session, "customer");
  if (organization.empty() || !is_plan(chosen) || customer.empty()) {
    return Reply::fail(422, "That checkout names no business, plan or customer of this server.");
  }
  auto billing = store::read_org_setting(call.db(), organization, "billing");
  if (!billing) {
    return Reply::fail(422, "That checkout names no business, plan or customer of this server.");
  }
  // update replaces just these keys and keeps the rest of the stored setting. The used count
  // starts again from 0.
  billing->update({{"active", true},
                   {"plan", chosen},
                   {"used", 0},
                   {"customer", true},
                   {"customer_id", customer}});
  // Worked out after the update so that it describes the new plan; its name and minutes are then
  // copied into the setting before it is stored.
  const json reply = plan_reply(*billing, true);
  billing->update({{"name", reply["name"]}, {"minutes", reply["minutes"]}});
  store::write_org_setting(call.db(), organization, "billing", *billing);
  // Uses record rather than record_event because no person is signed in: the business comes from
  // the session, not from the caller.
  audit::record(call.db(),
                {.organization_id = organization,
                 .action = "product.plan_activated",
                 .sentence = "The payment service confirmed the " +
                             reply["name"].get<std::string>() + " plan. It's on now, with " +
                             std::to_string(reply["minutes"].get<int>()) + " call minutes a month.",
                 .actor_name = std::nullopt,
                 .correlation_id = call.request_id,
                 .metadata = {{"plan", chosen}, {"session", text_field(session, "id")}},
                 .at = store::now()});
  return Reply::ok({{"received", true}});
}

Reply take_event(Call& call) {
  const auto signature = call.header("Stripe-Signature");
  // Checked against the raw body before any parsing, because JSON written out again need not match
  // the signed bytes. A missing header is checked as an empty signature.
  switch (check_signature(signature.value_or(""), call.request.body,
                          call.app.settings.payment.webhook_secret, store::now())) {
    case SignatureCheck::valid:
      break;
    case SignatureCheck::stale:
      return Reply::fail(400, "That event was signed too long ago.");
    case SignatureCheck::unreadable:
    case SignatureCheck::mismatch:
      return Reply::fail(400, "That event's signature doesn't match.");
  }
  const json event = store::parse_outside_json(call.request.body);
  // A body that isn't an object ends with an empty id, so it gets the same 400 as an event without
  // one.
  const std::string id = event.is_object() ? text_field(event, "id") : std::string();
  if (id.empty()) {
    return Reply::fail(400, "That event could not be read.");
  }
  // Other event types are answered as received, so the service doesn't keep resending them. This
  // comes before take_event_once, so their ids aren't stored.
  if (text_field(event, "type") != "checkout.session.completed") {
    return Reply::ok({{"received", true}});
  }
  // Taken once: the service sends an event again until it hears back.
  if (!take_event_once(call.db(), id, store::now())) {
    // A repeat gets the same success reply but stops here; activating again would set the used
    // count back to 0.
    return Reply::ok({{"received", true}});
  }
  const auto data = event.find("data");
  // contains must come before the lookup: `data` is const, and operator[] on a const object with a
  // missing key is undefined.
  if (data == event.end() || !data->is_object() || !data->contains("object") ||
      !(*data)["object"].is_object()) {
    return Reply::fail(400, "That event could not be read.");
  }
  return activate_plan(call, (*data)["object"]);
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  // One gate serves both routes, so checkouts and portals count towards the same limit. The
  // lambdas share ownership of it, which keeps it alive after this function returns.
  const auto gate = std::make_shared<ServiceGate>();
  router.get("/v1/billing", Access::member, plan);
  // Staged routes are given no access level here, so their steps have to call admit_admin
  // themselves.
  router.post_staged("/v1/billing/checkout",
                     [gate](StagedCall& staged) { return checkout(staged, *gate); });
  router.post_staged("/v1/billing/portal",
                     [gate](StagedCall& staged) { return billing_portal(staged, *gate); });
  // Open because the payment service has no sign-in; the signature check in take_event does that
  // work.
  router.post_raw("/v1/billing/webhook", Access::open, {kMaxEventBytes, "That event is too large."},
                  take_event);
  register_return_page(router);
}

}  // namespace zavo::areas::billing
