#pragma once

#include <string>
#include <string_view>

namespace zavo::http {

// A phrase written to start a sentence ("Blocked drain at the back"), made to carry on one
// ("… the hottest lead: blocked drain at the back."). Only a capital followed by a small letter is
// lowered, so an acronym ("ACC claim"), "I" and a name with a capital inside keep theirs.
std::string mid_sentence(std::string_view phrase);

}  // namespace zavo::http
