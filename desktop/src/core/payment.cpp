#include "core/payment.hpp"

#include "core/https_address.hpp"
#include "core/utf8.hpp"

namespace zavo::core {

namespace {

bool has_forbidden_character(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    const CodePoint code_point = decode_code_point(text, position);
    if (!code_point.valid || is_white_space(code_point.value) || code_point.value == U'"' ||
        code_point.value == U'<' || code_point.value == U'>') {
      return true;
    }
    position += code_point.length;
  }
  return false;
}

// A page of the local checkout stand-in: its origin, then "/pay/" and something more. The origin
// is followed by "/", so it is the whole host and port the browser reads.
bool on_stand_in(std::string_view url, const PaymentHosts& hosts) {
  if (hosts.stand_in_origin.empty()) {
    return false;
  }
  const std::string prefix = hosts.stand_in_origin + "/pay/";
  return url.size() > prefix.size() && url.starts_with(prefix);
}

}  // namespace

bool payment_allowed(std::string_view url, const PaymentHosts& hosts) {
  if (on_stand_in(url, hosts)) {
    return !has_forbidden_character(url);
  }
  const std::optional<HttpsAddress> parts = split_https_address(url);
  if (!parts || (parts->host != hosts.checkout && parts->host != hosts.billing_portal)) {
    return false;
  }
  return parts->path.size() >= 2 && !has_forbidden_character(url);
}

std::optional<Failure> open_payment(std::string_view url, const PaymentHosts& hosts,
                                    Opener& opener) {
  if (!payment_allowed(url, hosts)) {
    return Failure{std::string(PAYMENT_NOT_ALLOWED)};
  }
  return open_in_browser(opener, url);
}

}  // namespace zavo::core
