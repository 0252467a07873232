#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise is a finding: say which, then stop as a crash does, so libFuzzer keeps the
// input that broke it.
#define require(holds)                              \
  do {                                              \
    if (!(holds)) {                                 \
      std::fprintf(stderr, "Broken: %s\n", #holds); \
      std::abort();                                 \
    }                                               \
  } while (false)
