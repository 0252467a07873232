#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::areas::brand {

inline constexpr std::size_t kMaxLabelCharacters = 120;

// The label of an uploaded picture from its X-Photo-Label header, which the console sends as
// percent-encoded UTF-8 ("K%C5%8Dwhai"): decoded (or as sent when it is no such encoding), made
// one line as http::as_single_line makes it, trimmed and cut to kMaxLabelCharacters characters
// without splitting one; "Photo" when nothing is left.
std::string picture_label(std::optional<std::string_view> header);

}  // namespace zavo::areas::brand
