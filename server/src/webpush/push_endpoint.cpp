/*
 * Decides whether a subscription's address may be sent to, and writes out an address's origin.
 * read_endpoint checks length and scheme on the raw text, parses it, then judges port and host; a
 * refusal returns a sentence in place of the address.
 */
#include "webpush/push_endpoint.h"

#include "website/ip_address.h"

namespace zavo::webpush {
namespace {

constexpr std::string_view kNotAnEndpoint = "That push address isn't one ZAVO ONE can send to.";

// Only a host written as an IP address can pass; a name is not looked up here.
bool is_loopback_host(std::string_view host) {
  const auto literal = website::read_ip_literal(host);
  const auto* ip = std::get_if<website::IpAddress>(&literal);
  return ip != nullptr && website::is_loopback(*ip);
}

}  // namespace

std::variant<website::WebAddress, std::string> read_endpoint(
    std::string_view text, const settings::PushSettings& settings) {
  if (text.size() > kMaxEndpointLength) {
    return std::string("That push address is too long.");
  }
  const bool https = text.starts_with("https://");
  if (!https && !(settings.allow_loopback_port && text.starts_with("http://"))) {
    return std::string("The push address must be an https address.");
  }
  auto read = website::read_web_address(text);
  if (std::holds_alternative<std::string>(read)) {
    return std::string(kNotAnEndpoint);
  }
  auto& address = std::get<website::WebAddress>(read);
  const bool allowed_loopback = settings.allow_loopback_port &&
                                *settings.allow_loopback_port == address.port &&
                                is_loopback_host(address.host);
  // Plain http got past the first check on the setting alone, as port and host weren't known yet.
  // With port 8123 allowed, http on port 9000 stops here.
  if (!https && !allowed_loopback) {
    return std::string("The push address must be an https address.");
  }
  // Returned ahead of the internal-address check, so that check can't refuse it.
  if (allowed_loopback) {
    return std::move(address);
  }
  const auto literal = website::read_ip_literal(address.host);
  if (const auto* ip = std::get_if<website::IpAddress>(&literal)) {
    if (website::is_internal(*ip)) {
      return std::string(kInternalEndpoint);
    }
  } else if (std::get<website::LiteralForm>(literal) == website::LiteralForm::invalid_number) {
    // A host that reads as a malformed number is refused rather than passed on as a name.
    return std::string(kNotAnEndpoint);
  }
  return std::move(address);
}

std::string origin_of(const website::WebAddress& address) {
  return address.scheme + "://" + website::host_header(address);
}

}  // namespace zavo::webpush
