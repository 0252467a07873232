#pragma once

#include <string>
#include <string_view>

namespace zavo::http {

// Text made safe to put in HTML, inside elements and inside quoted attribute values.
std::string html_escape(std::string_view text);

}  // namespace zavo::http
