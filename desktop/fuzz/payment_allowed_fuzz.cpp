// payment_allowed against a plain model of its five rules. The input's first byte picks a
// prefix so that the fuzzer reaches the deeper rules quickly; the rest is appended.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/payment.hpp"
#include "text_model.hpp"

namespace {

const zavo::core::PaymentHosts HOSTS{"checkout.stripe.com", "billing.stripe.com"};

constexpr std::string_view PREFIXES[] = {
    "",
    "https://",
    "https://checkout.stripe.com",
    "https://billing.stripe.com/",
    "https://checkout.stripe.com/c/pay?",
};

bool model(std::string_view url) {
  if (url.substr(0, 8) != "https://") {
    return false;
  }
  const std::string_view after_scheme = url.substr(8);
  std::string_view host = after_scheme;
  bool has_path_character = false;
  for (std::size_t i = 0; i < after_scheme.size(); ++i) {
    if (after_scheme[i] == '/') {
      host = after_scheme.substr(0, i);
      has_path_character = i + 1 < after_scheme.size();
      break;
    }
  }
  if (host != "checkout.stripe.com" && host != "billing.stripe.com") {
    return false;
  }
  if (!has_path_character || !zavo::fuzz::valid_utf8(url)) {
    return false;
  }
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '"' || url[i] == '<' || url[i] == '>' ||
        zavo::fuzz::white_space_length(url, i) > 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string url = std::string(PREFIXES[data[0] % std::size(PREFIXES)]) +
                          std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  if (zavo::core::payment_allowed(url, HOSTS) != model(url)) {
    std::abort();
  }
  return 0;
}
