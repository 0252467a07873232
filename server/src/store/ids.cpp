/*
 * Spells bytes from OpenSSL's random generator as hex, and makes ids by putting such text after a
 * prefix and an underscore.
 */
#include "store/ids.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace zavo::store {

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  // A failure throws, so no id is made from bytes that were not filled.
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes * 2);
  for (const unsigned char byte : raw) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

std::string new_id(std::string_view prefix) {
  // Eight bytes give 16 hex digits.
  return std::string(prefix) + "_" + random_hex(8);
}

}  // namespace zavo::store
