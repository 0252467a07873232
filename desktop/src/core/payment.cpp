#include "core/payment.hpp"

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

}  // namespace

bool payment_allowed(std::string_view url, const PaymentHosts& hosts) {
  constexpr std::string_view scheme = "https://";
  if (!url.starts_with(scheme)) {
    return false;
  }
  const std::string_view rest = url.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (host != hosts.checkout && host != hosts.billing_portal) {
    return false;
  }
  if (slash == std::string_view::npos || rest.size() - slash < 2) {
    return false;
  }
  return !has_forbidden_character(url);
}

std::optional<Failure> open_payment(std::string_view url, const PaymentHosts& hosts,
                                    Opener& opener) {
  if (!payment_allowed(url, hosts)) {
    return Failure{std::string(PAYMENT_NOT_ALLOWED)};
  }
  return open_in_browser(opener, url);
}

}  // namespace zavo::core
