#pragma once

#include <string>
#include <string_view>

namespace zavo::website {

// Text with its character references decoded: the named ones business pages use (&amp;, &nbsp;,
// &ndash;, &rsquo;, &amacr;, ...) and every numeric one, read as browsers read them.
std::string decode_entities(std::string_view text);

}  // namespace zavo::website
