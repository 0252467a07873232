/*
 * Signs webhook payloads and checks such signatures. Both directions use the same helpers to join
 * the signed text and compute its HMAC, so a header from signature_header passes check_signature
 * for the same payload and secret while its time is within the tolerance. A check splits the
 * header, reads the time, compares the signatures and judges the age last.
 */
#include "areas/billing/event_signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace zavo::areas::billing {
namespace {

// Gives lower-case hex, 64 characters for the 32 bytes of SHA-256. The comparison is exact, so a
// signature in upper case wouldn't match.
std::string hmac_hex(std::string_view secret, std::string_view signed_text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size(),
       digest.data(), &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xa7 becomes "a" and then "7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// Takes the timestamp as the text in the header, not as a number printed again: "0100" and "100"
// are the same time but sign differently.
std::string signed_text(std::string_view timestamp, std::string_view payload) {
  std::string text(timestamp);
  text += '.';
  text += payload;
  return text;
}

// The views point into the header given to parts_of, so they must not outlive it.
struct Parts {
  std::string_view timestamp;
  std::vector<std::string_view> signatures;
};

// "t=100,v1=ab,v1=cd" gives the timestamp "100" and two signatures. Items without "=" and other
// names are skipped, and the first timestamp that isn't empty stays.
Parts parts_of(std::string_view header) {
  Parts parts;
  while (!header.empty()) {
    const auto comma = header.find(',');
    const std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    const std::string_view name = item.substr(0, equals);
    const std::string_view value = item.substr(equals + 1);
    if (name == "t" && parts.timestamp.empty()) {
      parts.timestamp = value;
    } else if (name == "v1") {
      parts.signatures.push_back(value);
    }
  }
  return parts;
}

std::optional<long long> seconds_of(std::string_view digits) {
  long long seconds = 0;
  // from_chars stops at the first character that isn't a digit, so `end` must be checked to refuse
  // "12x". A number too large for the type sets `error`, and a minus sign is read, hence the test
  // for less than 0.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      seconds < 0) {
    return std::nullopt;
  }
  return seconds;
}

// CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must be equal
// before it runs.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

SignatureCheck check_signature(std::string_view header, std::string_view payload,
                               std::string_view secret, store::TimePoint now) {
  const Parts parts = parts_of(header);
  const auto signed_at = seconds_of(parts.timestamp);
  if (!signed_at || parts.signatures.empty()) {
    return SignatureCheck::unreadable;
  }
  // An HMAC under an empty key can be worked out by anyone, so it would prove nothing about the
  // sender.
  if (secret.empty()) {
    return SignatureCheck::mismatch;
  }
  const std::string expected = hmac_hex(secret, signed_text(parts.timestamp, payload));
  bool matched = false;
  for (const auto signature : parts.signatures) {
    // Every candidate is compared, so the time taken tells nothing about which one matched.
    matched = same_text(signature, expected) || matched;
  }
  if (!matched) {
    return SignatureCheck::mismatch;
  }
  // Judged after the match, so stale means a rightly signed event at the wrong time. An age of
  // exactly 300 seconds passes and 301 doesn't, in either direction.
  const auto age = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()) -
                   std::chrono::seconds(*signed_at);
  if (age > kSignatureTolerance || age < -kSignatureTolerance) {
    return SignatureCheck::stale;
  }
  return SignatureCheck::valid;
}

std::string signature_header(std::string_view payload, std::string_view secret,
                             store::TimePoint at) {
  const std::string timestamp = std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count());
  return "t=" + timestamp + ",v1=" + hmac_hex(secret, signed_text(timestamp, payload));
}

}  // namespace zavo::areas::billing
