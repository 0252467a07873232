/*
 * Decides where the browser goes after checkout or billing, and serves a plain page for when that
 * isn't the web console. The words "done" and "cancelled" put in the addresses are the ones the
 * page looks for, so they must change together.
 */
#include "areas/billing/return_page.h"

#include "areas/billing/billing_page.h"
#include "http/cors.h"

namespace zavo::areas::billing {
namespace {

void answer_return_page(const net::Request& request, net::Response& response) {
  const auto outcome = request.param("billing");
  // Stays for a missing or unknown outcome. The request's own text is only compared, never shown.
  std::string_view sentence = "Go back to ZAVO ONE and press Check my plan.";
  if (outcome == "done") {
    sentence = "Payment done. Go back to ZAVO ONE and press Check my plan.";
  } else if (outcome == "cancelled") {
    sentence = "Checkout was cancelled. Nothing was charged.";
  }
  send_billing_page(response, 200, "ZAVO ONE billing",
                    "<h1>ZAVO ONE</h1><p>" + http::html_escape(sentence) + "</p>");
}

}  // namespace

ReturnAddresses return_addresses(std::span<const std::string> console_origins,
                                 std::optional<std::string_view> origin,
                                 std::string_view own_base_url) {
  // Not the desktop shell's own origins: the system browser that pays cannot open them.
  if (origin && http::is_web_console_origin(console_origins, *origin)) {
    const std::string console = std::string(*origin) + "/";
    return {console + "?billing=done#plan", console + "?billing=cancelled#plan", console + "#plan"};
  }
  const std::string page = std::string(own_base_url) + std::string(kReturnPagePath);
  return {page + "?billing=done", page + "?billing=cancelled", page};
}

void register_return_page(http::Router& router) {
  router.get_plain(std::string(kReturnPagePath), answer_return_page);
}

}  // namespace zavo::areas::billing
