#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::website {

// A price a line states in dollars, with the words around it that belong to it.
struct PriceMention {
  std::size_t begin = 0;  // the stretch of the line the price takes, "from" and "+ GST" included
  std::size_t end = 0;
  // In one form: "$180", "from $1,450 + GST", "$95 incl GST", "$80 to $120", "$120 per hour".
  std::string price;
};

// The first price in `line`; nothing when it states none.
std::optional<PriceMention> find_price(std::string_view line);

}  // namespace zavo::website
