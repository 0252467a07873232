/*
 * Keeps a business's account with each product and offers two ways to get one: set_up saves it at
 * once, while linking passes through a browser page. For linking, start_link stores a hashed code
 * and returns a URL, a GET of that URL shows the question, and the POST from that page lets
 * finish_link save the account. The handlers share one JSON record per organization and product,
 * and account_reply decides from it whether linking or setting up is still open. The browser steps
 * have no signed-in caller, so they take the organization and the person from the code's record.
 */
#include "areas/products/products_routes.h"

#include "areas/audit/audit_log.h"
#include "areas/billing/plans.h"
#include "areas/products/link_page.h"
#include "areas/products/product_account_records.h"
#include "areas/products/product_catalogue.h"
#include "http/form.h"
#include "http/own_base_url.h"
#include "store/digest.h"
#include "store/ids.h"
#include "store/org_settings.h"

namespace zavo::areas::products {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// The expiry page in usable_code says "10 minutes" in its text, so change both together.
constexpr auto kLinkCodeLife = std::chrono::minutes(10);

Reply no_such_product() {
  return Reply::fail(404, "ZAVO ONE has no product of that name.");
}

// A business with no record yet gets an empty object, which the value() defaults elsewhere read as
// neither linked nor refused.
json stored_account(const Call& call, const Product& product) {
  return find_product_account(call.db(), call.caller.organization_id, product.id)
      .value_or(json::object());
}

// A null reason means the account is open, and both can_link and can_set_up follow from it. A
// blocked_reason wins over the "already has" sentence when both apply. Mode, name and businesses
// are shown only while linked, so leftovers in the stored record don't reach the client.
json account_reply(const Product& product, const json& account) {
  const bool linked = account.value("linked", false);
  const json blocked = account.value("blocked_reason", json());
  json reason = nullptr;
  if (blocked.is_string()) {
    reason = blocked;
  } else if (linked) {
    reason = "This business already has its " + std::string(product.title) + " account.";
  }
  return {{"linked", linked},
          {"mode", linked ? account.value("mode", json()) : json()},
          {"name", linked ? account.value("name", json()) : json()},
          {"businesses", linked ? account.value("businesses", json::array()) : json::array()},
          {"can_link", reason.is_null()},
          {"reason", reason},
          {"can_set_up", reason.is_null()}};
}

// Linking and setting up need an account that is neither linked nor refused to this business.
std::optional<Reply> refuse_unless_open(const Product& product, const json& account) {
  // The reason is copied out by value, because the object account_reply returns is gone once this
  // initialiser ends.
  if (const auto reason = account_reply(product, account)["reason"]; reason.is_string()) {
    return Reply::fail(409, reason.get<std::string>());
  }
  return std::nullopt;
}

// Builds a whole new record, so saving it replaces whatever the old one held. The business id is
// the product's prefix followed by the organization id: a prefix of "p_" and organization "42"
// give "p_42", the same for either mode.
json linked_account(const Product& product, std::string_view mode, std::string_view organization_id,
                    std::string_view organization_name, std::string name) {
  return {
      {"linked", true},
      {"mode", mode},
      {"name", std::move(name)},
      {"businesses",
       json::array({{{"id", std::string(product.business_prefix) + std::string(organization_id)},
                     {"name", organization_name},
                     {"role", "owner"}}})},
      {"linked_at", store::iso_utc(store::now())}};
}

// Wraps a handler so that it runs only with a product the catalogue knows; any other id gets the
// 404. The product lives just for the call, so a handler must not keep a reference to it.
template <typename Handle>
auto for_product(Handle handle) {
  return [handle](Call& call) {
    const auto product = find_product(call.path_part(1));
    return product ? handle(call, *product) : no_such_product();
  };
}

Reply show_account(Call& call, const Product& product) {
  return Reply::ok(account_reply(product, stored_account(call, product)));
}

// Leaves the account itself untouched: the reply says linked is false, and it stays so until
// finish_link runs. An account that isn't open is refused first, so no code is made for it.
Reply start_link(Call& call, const Product& product) {
  const json account = stored_account(call, product);
  if (auto refusal = refuse_unless_open(product, account)) {
    return *refusal;
  }
  const std::string code = store::random_hex(16);
  store_link_code(
      call.db(), store::sha256_hex(code),
      {call.caller.organization_id, call.caller.organization_name, std::string(product.id),
       call.caller.display_name, store::iso_utc(store::now() + kLinkCodeLife), false});
  record_event(call, "product.link_started",
               call.caller.display_name + " started linking the business's " +
                   std::string(product.title) + " account.",
               {{"product", product.id}});
  // The plain code leaves the server in this URL. The table has only its hash, so a lost URL can't
  // be rebuilt and linking has to be started again.
  return Reply::ok(
      {{"linked", false},
       {"url", http::own_base_url(call.request.header("Host").value_or(""),
                                  call.request.local_address, call.request.local_port) +
                   "/link/" + std::string(product.id) + "?code=" + code}});
}

// Needs no code or browser step: the account is linked, in "direct" mode and under the business's
// own name, as soon as this saves.
Reply set_up(Call& call, const Product& product) {
  const json account = stored_account(call, product);
  if (auto refusal = refuse_unless_open(product, account)) {
    return *refusal;
  }
  const auto& organization = call.caller.organization_id;
  save_product_account(
      call.db(), organization, product.id,
      linked_account(product, "direct", organization, call.caller.organization_name,
                     call.caller.organization_name));
  // The plan belongs to the receptionist: once it exists, a plan can be chosen.
  if (product.id == "quen") {
    // The whole billing setting is read, one field changed and the whole written back, so the
    // other fields survive. A business without the setting starts from the defaults.
    auto billing =
        store::read_org_setting_or(call.db(), organization, "billing", billing::default_billing());
    billing["set_up_needed"] = false;
    store::write_org_setting(call.db(), organization, "billing", billing);
  }
  record_event(call, "product.set_up",
               call.caller.display_name + " set up " + std::string(product.title) +
                   " for the business, run by ZAVO ONE.",
               {{"product", product.id}});
  return Reply::ok(json::object());
}

// Edits the stored record instead of replacing it, so fields not reset here, such as linked_at,
// stay. With linked now false, account_reply finds the account open again unless it has a
// blocked_reason. Billing is not touched here.
Reply unlink(Call& call, const Product& product) {
  json account = stored_account(call, product);
  if (!account.value("linked", false)) {
    return Reply::fail(
        409, "This business has no " + std::string(product.title) + " account to unlink.");
  }
  account["linked"] = false;
  account["mode"] = nullptr;
  account["name"] = nullptr;
  account["businesses"] = json::array();
  save_product_account(call.db(), call.caller.organization_id, product.id, account);
  record_event(call, "product.unlinked",
               call.caller.display_name + " unlinked the business's " + std::string(product.title) +
                   " account.",
               {{"product", product.id}});
  return Reply::ok(account_reply(product, account));
}

// Every linking page goes out through here, so all of them get the same headers. no-store matters
// because the question page carries the code.
void send_page(net::Response& response, int status, const std::string& html) {
  response.status = status;
  response.headers.set("Cache-Control", "no-store");
  // Not no-referrer: a form posted under it says "Origin: null", and finish_link must see that the
  // form is this page's. The address, with its code, still goes to no other site.
  response.headers.set("Referrer-Policy", "same-origin");
  // Everything is blocked but inline styles and a form that posts back to this server.
  // frame-ancestors keeps other sites from showing the Link button inside a page of theirs.
  response.headers.set("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                       "frame-ancestors 'none'");
  response.set_body(html, "text/html; charset=utf-8");
}

// The code the page was opened with (a query) or posted back (a form field).
std::string code_of(const Call& call) {
  // The first "code" field wins, even when it is empty; the query is read only if the form has no
  // such field.
  for (const auto& [name, value] : http::parse_form(call.request.body)) {
    if (name == "code") {
      return value;
    }
  }
  return std::string(call.request.param("code").value_or(""));
}

// The hash travels with the record so that finish_link can mark the very row that was looked up.
struct UsableCode {
  Product product;
  std::string hash;
  LinkCode code;
};

// The code's record when it can still link this product; otherwise the page has said why.
std::optional<UsableCode> usable_code(const Call& call, net::Response& response) {
  // When this returns nothing the response is already filled in, so a caller must return without
  // sending another page. It only reads: the code is still unused afterwards.
  constexpr std::string_view kTitle = "This link doesn't work";
  const auto product = find_product(call.path_part(1));
  const std::string code = code_of(call);
  const std::string hash = store::sha256_hex(code);
  const auto found = code.empty() ? std::nullopt : find_link_code(call.db(), hash);
  // A code made for one product but opened under another's path gets the same page as an unknown
  // code.
  if (!product || !found || found->product != product->id) {
    send_page(response, 404,
              link_message_page(kTitle,
                                "This link isn't one ZAVO ONE made. Start linking again from "
                                "ZAVO ONE."));
    return std::nullopt;
  }
  if (found->used) {
    send_page(response, 410,
              link_message_page(kTitle,
                                "This link was already used. If the account isn't linked yet, "
                                "start again from ZAVO ONE."));
    return std::nullopt;
  }
  // Both sides are text from iso_utc, so comparing them as strings stands in for comparing times.
  // The end is exclusive: a code made at 10:00:00 is refused from 10:10:00 on.
  if (found->expires_at <= store::iso_utc(store::now())) {
    send_page(response, 410,
              link_message_page(kTitle,
                                "This link has expired: it works for 10 minutes. Start linking "
                                "again from ZAVO ONE."));
    return std::nullopt;
  }
  return UsableCode{*product, hash, *found};
}

// Opening or reloading the page doesn't use up the code; only the posted form does.
void show_link_page(Call& call, net::Response& response) {
  const auto usable = usable_code(call, response);
  if (!usable) {
    return;
  }
  send_page(response, 200,
            link_question_page(usable->product.title, usable->code.organization_name,
                               "/link/" + std::string(usable->product.id), code_of(call)));
}

// Whether the form came from a page of this server, as the browser reached it: the link page
// itself. Its Origin says so, or its Referer from a browser that sends no Origin.
bool posted_from_this_server(const net::Request& request) {
  // A request with neither header gives an empty source, which fails the scheme test just as
  // "null" does.
  constexpr std::string_view kScheme = "http://";
  std::string_view source =
      request.header("Origin").value_or(request.header("Referer").value_or(""));
  if (!source.starts_with(kScheme)) {
    return false;
  }
  source.remove_prefix(kScheme.size());
  // Cuts at the first slash: "box:8080/link/quen" from a Referer becomes "box:8080". An Origin has
  // no path, so find returns npos and substr keeps it all.
  return http::is_own_host(source.substr(0, source.find('/')), request.local_address,
                           request.local_port);
}

void finish_link(Call& call, net::Response& response) {
  // Checked before the code, so another site's page learns nothing about it and cannot use it.
  if (!posted_from_this_server(call.request)) {
    send_page(response, 403,
              link_message_page("This link doesn't work",
                                "This form was sent from another page. Open the link from "
                                "ZAVO ONE and press Link there."));
    return;
  }
  const auto usable = usable_code(call, response);
  if (!usable) {
    return;
  }
  // These names refer into usable, which has to stay in scope while they are used.
  const auto& [product, hash, code] = *usable;
  // The account is read afresh because it may have been set up or linked since start_link made the
  // code. This comes before use_link_code, so a refusal here doesn't spend the code.
  const json account =
      find_product_account(call.db(), code.organization_id, product.id).value_or(json::object());
  if (const auto reason = account_reply(product, account)["reason"]; reason.is_string()) {
    send_page(response, 409, link_message_page("Nothing to link", reason.get<std::string>()));
    return;
  }
  // usable_code's check alone can't settle two posts of one code, since both may read it as
  // unused. Marking it decides which one goes on, so it must come before the account is saved.
  if (!use_link_code(call.db(), hash, store::now())) {
    send_page(response, 410,
              link_message_page("This link doesn't work", "This link was already used."));
    return;
  }
  save_product_account(
      call.db(), code.organization_id, product.id,
      linked_account(product, "linked", code.organization_id, code.organization_name,
                     code.organization_name + " (" + std::string(product.account_label) + ")"));
  // There is no signed-in caller on this route, so the entry names whoever started the link, as
  // stored with the code, and gets a request id of its own.
  audit::record(call.db(), {.organization_id = code.organization_id,
                            .action = "product.linked",
                            .sentence = code.requested_by + " linked the business's own " +
                                        std::string(product.title) + " account.",
                            .actor_name = code.requested_by,
                            .correlation_id = store::new_id("req"),
                            .metadata = {{"product", product.id}, {"mode", "linked"}}});
  send_page(response, 200,
            link_message_page("Linked",
                              "Linked. You can close this tab and press \u201cI have "
                              "linked it\u201d in ZAVO ONE."));
}

}  // namespace

// Any member may look at an account, but changing it takes an admin. The page handlers aren't
// wrapped in for_product: usable_code looks the product up and answers with a page instead of a
// Reply.
void register_routes(http::Router& router, const AreaServices&) {
  const std::string base = std::string("/v1/products/") + http::kId;
  router.get(base + "/account", Access::member, for_product(show_account));
  router.post(base + "/link", Access::admin, for_product(start_link));
  router.post(base + "/setup", Access::admin, for_product(set_up));
  router.post(base + "/unlink", Access::admin, for_product(unlink));
  // No sign-in: the single-use code in the address is what allows the link.
  const std::string page = std::string("/link/") + http::kId;
  router.page("GET", page, show_link_page);
  router.page("POST", page, finish_link);
}

}  // namespace zavo::areas::products
