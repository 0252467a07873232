#pragma once

#include <string>

namespace zavo::core {

// A failed operation as the page sees it: one short sentence, shown unchanged.
struct Failure {
  std::string text;

  bool operator==(const Failure&) const = default;
};

}  // namespace zavo::core
