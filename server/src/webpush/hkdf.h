#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zavo::webpush {

// HKDF with SHA-256 (RFC 5869): `length` bytes of key from `input_key` under `salt` for `info`.
std::string hkdf_sha256(std::string_view salt, std::string_view input_key, std::string_view info,
                        std::size_t length);

}  // namespace zavo::webpush
