#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"

namespace zavo::auth_service {

// RFC 4648 Base32 without padding, the form authenticator apps take keys in.
std::string base32_encode(std::string_view bytes);
std::optional<std::string> base32_decode(std::string_view text);

// RFC 6238 with SHA-1, 30-second steps and 6 digits.
inline constexpr int kTotpStepSeconds = 30;
std::int64_t totp_step(store::TimePoint at);
std::string totp_code(std::string_view key, std::int64_t step);

// The step whose code `code` is, looking one step either side of `at` for clock drift; nothing
// when none matches or the code is not six digits.
std::optional<std::int64_t> matching_totp_step(std::string_view key, std::string_view code,
                                               store::TimePoint at);

// The address an authenticator app reads from the QR code.
std::string otpauth_uri(std::string_view issuer, std::string_view account,
                        std::string_view base32_key);

}  // namespace zavo::auth_service
