#pragma once

#include <optional>
#include <string_view>

namespace zavo::core {

// The request target of an HTTP GET request's first line, or nothing for an empty text,
// another method or a line holding only "GET". Words are split at runs of Unicode white
// space. The result points into text.
[[nodiscard]] std::optional<std::string_view> request_target(std::string_view text);

}  // namespace zavo::core
