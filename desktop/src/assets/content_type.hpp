// Content types of app-origin responses.
#pragma once

#include <string_view>

namespace zavo::assets {

// The MIME type for an asset: sniffed from the bytes for binary formats (PNG and the like), else by
// the key's extension. SVG is never sniffed.
std::string_view content_type(std::string_view key, std::string_view bytes);

// By the key's extension alone (the part after the last "." of the last path segment).
std::string_view content_type_by_extension(std::string_view key);

// The sniffed type of a binary format, or empty.
std::string_view sniff_binary(std::string_view bytes);

}  // namespace zavo::assets
