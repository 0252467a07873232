#pragma once

#include <string>
#include <string_view>

namespace zavo::http {

// Header values can carry only plain characters, so the console percent-encodes labels such as
// "Kōwhai" (UTF-8). Decodes them, keeps the text as it is when it is not valid encoded UTF-8,
// and cuts it to at most `max_characters` characters.
std::string decode_header_text(std::string_view raw, std::size_t max_characters);

}  // namespace zavo::http
