// payment_allowed against the browser's own reading of the address (url_model.hpp) and plain
// models of its text rules (text_model.hpp). Whatever the check accepts must open one of the
// two payment hosts, with no userinfo and no port, and be valid UTF-8 free of white space,
// double quotes and angle brackets. After a payment host and "/", the check must accept exactly
// when something follows and the text rules hold.
//
// The input's first byte picks a start and its second an end; the rest goes between them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/payment.hpp"
#include "text_model.hpp"
#include "url_model.hpp"

namespace {

const zavo::core::PaymentHosts HOSTS{"checkout.stripe.com", "billing.stripe.com", ""};

constexpr std::string_view STARTS[] = {
    "",
    "https://",
    "https://checkout.stripe.com",
    "https://billing.stripe.com/",
    "https://checkout.stripe.com/c/pay?",
};
constexpr std::string_view ENDS[] = {
    "",
    "checkout.stripe.com/c/pay",
    "/c/pay",
    ".stripe.com/p/session",
};

bool opens_a_payment_host(std::string_view address) {
  const std::optional<zavo::fuzz::Url> url = zavo::fuzz::parse_url(address);
  return url && url->scheme == "https" && !url->userinfo && !url->port && url->domain &&
         (*url->domain == HOSTS.checkout || *url->domain == HOSTS.billing_portal);
}

bool follows_the_text_rules(std::string_view text) {
  if (!zavo::fuzz::valid_utf8(text)) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"' || text[i] == '<' || text[i] == '>' ||
        zavo::fuzz::white_space_length(text, i) > 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::string url = std::string(STARTS[data[0] % std::size(STARTS)]) +
                          std::string(reinterpret_cast<const char*>(data + 2), size - 2) +
                          std::string(ENDS[data[1] % std::size(ENDS)]);

  const bool accepted = zavo::core::payment_allowed(url, HOSTS);
  if (accepted && !(opens_a_payment_host(url) && follows_the_text_rules(url))) {
    std::abort();
  }
  for (const std::string& host : {HOSTS.checkout, HOSTS.billing_portal}) {
    const std::string page_start = "https://" + host + "/";
    if (url.starts_with(page_start) &&
        accepted != (url.size() > page_start.size() && follows_the_text_rules(url))) {
      std::abort();
    }
  }
  return 0;
}
