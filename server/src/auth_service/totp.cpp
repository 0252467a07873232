/*
 * Makes and checks the six-digit codes of authenticator apps, and writes keys in the forms those
 * apps read. A time becomes a step number, the step and the raw key become a code through
 * HMAC-SHA1, and matching_totp_step compares that code for three neighbouring steps. totp_code
 * takes the key as raw bytes, while otpauth_uri takes it in Base32, so base32_encode and
 * base32_decode stand between the two. Nothing here remembers which steps were used.
 */
#include "auth_service/totp.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstdio>

#include "http/percent_encode.h"

namespace zavo::auth_service {
namespace {

constexpr std::string_view kBase32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

}  // namespace

std::string base32_encode(std::string_view bytes) {
  std::string text;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : bytes) {
    // At most 4 bits wait from the previous byte, so 12 bits are in use and the 16-bit mask only
    // drops bits already written.
    buffer = (buffer << 8 | static_cast<unsigned char>(c)) & 0xffff;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      text += kBase32Alphabet[buffer >> bits & 31];
    }
  }
  // Fills the last group with zero bits on the right. The byte 0x66 gives 01100, "M", then 110
  // padded to 11000, "Y".
  if (bits > 0) {
    text += kBase32Alphabet[buffer << (5 - bits) & 31];
  }
  return text;
}

// Skips "=" and spaces wherever they stand and takes lower case as well; any other character
// outside the alphabet gives nothing. Leftover bits are dropped: "MY" holds 10 bits and decodes to
// the single byte 0x66.
std::optional<std::string> base32_decode(std::string_view text) {
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || c == ' ') {
      continue;
    }
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    const auto value = kBase32Alphabet.find(c);
    if (value == std::string_view::npos) {
      return std::nullopt;
    }
    buffer = (buffer << 5 | static_cast<unsigned>(value)) & 0xffff;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(buffer >> bits & 0xff);
    }
  }
  return bytes;
}

std::int64_t totp_step(store::TimePoint at) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
  // Second 59 falls in step 1 and second 60 in step 2.
  return seconds / kTotpStepSeconds;
}

std::string totp_code(std::string_view key, std::int64_t step) {
  std::array<unsigned char, 8> counter{};
  // The counter is hashed as eight bytes, highest first, so it is filled from the end.
  for (int i = 7; i >= 0; --i) {
    counter[static_cast<std::size_t>(i)] = static_cast<unsigned char>(step & 0xff);
    step >>= 8;
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), counter.data(), counter.size(),
       digest.data(), &length);
  // The low half of the last byte picks where to read, 0 to 15; four bytes from there stay within
  // SHA-1's 20. The top bit is cleared so that the number is never negative when read as signed.
  const unsigned offset = digest[length - 1] & 0x0f;
  const std::uint32_t binary = (digest[offset] & 0x7fu) << 24 | digest[offset + 1] << 16 |
                               digest[offset + 2] << 8 | digest[offset + 3];
  char text[8];
  // Leading zeros count: 1000042 gives "000042". Six digits and the closing null fit in the
  // buffer.
  std::snprintf(text, sizeof text, "%06u", binary % 1000000u);
  return text;
}

std::optional<std::int64_t> matching_totp_step(std::string_view key, std::string_view code,
                                               store::TimePoint at) {
  // The comparison below reads six bytes of the code, so its length must be settled first.
  if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::int64_t now = totp_step(at);
  // The current step is tried first. At second 65 the steps are 2, 1 and 3, so codes belonging to
  // seconds 30 to 119 match.
  for (const std::int64_t step : {now, now - 1, now + 1}) {
    const std::string expected = totp_code(key, step);
    if (CRYPTO_memcmp(expected.data(), code.data(), 6) == 0) {
      return step;
    }
  }
  return std::nullopt;
}

std::string otpauth_uri(std::string_view issuer, std::string_view account,
                        std::string_view base32_key) {
  // The key goes in unescaped, since the Base32 alphabet has no character that needs it. The
  // digits and period are written out here and must change together with totp_code and
  // kTotpStepSeconds, or apps would show codes that do not match.
  return "otpauth://totp/" + http::percent_encode(issuer, "@") + ":" +
         http::percent_encode(account, "@") + "?secret=" + std::string(base32_key) +
         "&issuer=" + http::percent_encode(issuer, "@") + "&algorithm=SHA1&digits=6&period=30";
}

}  // namespace zavo::auth_service
