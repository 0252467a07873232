// allowed (the Google sign-in address check) against the browser's own reading of the address
// (url_model.hpp). Whatever the check accepts must open the authorize page on a host under the
// domain, with no userinfo and no port. Two narrower models hold the check to what it must
// accept: any address after a good authorize page start is accepted exactly when it names the
// Google provider, and any lower-case plain host under the domain is accepted.
//
// The input's first byte picks a start and its second an end; the rest goes between them, so
// the fuzzer soon builds hosts that end in the domain after a character browsers stop at.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/auth_address.hpp"
#include "url_model.hpp"

namespace {

constexpr std::string_view DOMAIN = "supabase.co";
constexpr std::string_view AUTHORIZE_START = "https://abcd.supabase.co/auth/v1/authorize?";
constexpr std::string_view UNDER_THE_DOMAIN = ".supabase.co/auth/v1/authorize?provider=google";

constexpr std::string_view STARTS[] = {
    "", "https://", "https://abcd.supabase.co", AUTHORIZE_START, "HTTPS://", "https:",
};
constexpr std::string_view ENDS[] = {
    "", UNDER_THE_DOMAIN, ".supabase.co", "/auth/v1/authorize?provider=google", "provider=google",
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool opens_the_authorize_page_under_the_domain(std::string_view address) {
  const std::optional<zavo::fuzz::Url> url = zavo::fuzz::parse_url(address);
  if (!url || url->scheme != "https" || url->userinfo || url->port || !url->domain ||
      !url->domain->ends_with("." + std::string(DOMAIN))) {
    return false;
  }
  return url->path == "/auth/v1/authorize" && url->query &&
         (contains(*url->query, "provider=google") ||
          (url->fragment && contains(*url->fragment, "provider=google")));
}

bool plain_lower_case_host(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::string_view start = STARTS[data[0] % std::size(STARTS)];
  const std::string_view end = ENDS[data[1] % std::size(ENDS)];
  const std::string_view middle(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string address = std::string(start) + std::string(middle) + std::string(end);

  const bool accepted = zavo::core::allowed(address, DOMAIN);
  if (accepted && !opens_the_authorize_page_under_the_domain(address)) {
    std::abort();
  }
  if (start == AUTHORIZE_START && accepted != contains(address, "provider=google")) {
    std::abort();
  }
  if (start == "https://" && end == UNDER_THE_DOMAIN && plain_lower_case_host(middle) &&
      !accepted) {
    std::abort();
  }
  return 0;
}
