#include "demo/demo_seed.h"

namespace zavo::demo {

void seed_if_empty(store::Database&) {}

}  // namespace zavo::demo
