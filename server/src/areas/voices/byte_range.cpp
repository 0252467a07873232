/*
 * Works out which bytes of a file a Range header asks for. A header that is absent, malformed or
 * lists several ranges is ignored and gives the whole file, while a well-formed range with no byte
 * in the file gives NotSatisfiable. The positions in a ByteRange are both inclusive.
 */
#include "areas/voices/byte_range.h"

#include <charconv>

namespace zavo::areas::voices {
namespace {

// A whole string of decimal digits; nothing for an empty or any other string.
std::optional<std::size_t> number(std::string_view text) {
  // Unsigned, so a sign is rejected. A number too large for the type also yields nothing.
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::variant<WholeFile, ByteRange, NotSatisfiable> requested_range(
    std::optional<std::string_view> header, std::size_t size) {
  constexpr std::string_view kUnit = "bytes=";
  if (!header || !header->starts_with(kUnit)) {
    return WholeFile{};
  }
  const std::string_view ranges = header->substr(kUnit.size());
  const auto dash = ranges.find('-');
  if (dash == std::string_view::npos || ranges.find(',') != std::string_view::npos) {
    return WholeFile{};
  }
  const std::string_view from = ranges.substr(0, dash);
  const std::string_view to = ranges.substr(dash + 1);
  if (from.empty()) {
    const auto suffix = number(to);
    if (!suffix) {
      return WholeFile{};
    }
    // Also keeps `size - 1` below from wrapping round on an empty file.
    if (*suffix == 0 || size == 0) {
      return NotSatisfiable{};
    }
    // "bytes=-200" means the last 200 bytes: 800 to 999 of 1000. A longer suffix than the file
    // starts at 0.
    return ByteRange{*suffix >= size ? 0 : size - *suffix, size - 1};
  }
  const auto first = number(from);
  if (!first) {
    return WholeFile{};
  }
  // An open end takes the first position for now, just to pass the order check.
  const auto last = to.empty() ? std::optional<std::size_t>(*first) : number(to);
  if (!last || *last < *first) {
    return WholeFile{};
  }
  if (*first >= size) {
    return NotSatisfiable{};
  }
  // For a file of 1000 bytes, "bytes=500-" gives 500 to 999 and "bytes=900-2000" gives 900 to 999.
  return ByteRange{*first, to.empty() || *last >= size ? size - 1 : *last};
}

}  // namespace zavo::areas::voices
