#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

namespace zavo::areas::voices {

// The bytes of a file a Range header asks for: first..last, both included.
struct ByteRange {
  std::size_t first = 0;
  std::size_t last = 0;
};

struct WholeFile {};
struct NotSatisfiable {};

// What a request's Range header asks of a file of `size` bytes. Only one range in bytes is taken
// ("bytes=a-b", "bytes=a-", "bytes=-n"); anything else, or no header, gets the whole file, as HTTP
// lets a server do.
std::variant<WholeFile, ByteRange, NotSatisfiable> requested_range(
    std::optional<std::string_view> header, std::size_t size);

}  // namespace zavo::areas::voices
