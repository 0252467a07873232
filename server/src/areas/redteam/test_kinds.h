#pragma once

#include <string_view>

namespace zavo::areas::redteam {

// A kind of test an engagement may allow.
struct TestKind {
  std::string_view code;
  // Whether the test sends traffic that could change or load the target (logging in with default
  // passwords, probing forms, trying known vulnerabilities), which an engagement must authorise
  // on its own; the others only look at what the target already shows anyone.
  bool active;
};

const TestKind* find_test_kind(std::string_view code);

}  // namespace zavo::areas::redteam
