/*
 * Takes a place by compare-and-swap: a failed exchange reloads `inside`, so `room` is checked
 * again before each new try.
 */
#include "http/service_gate.h"

namespace zavo::http {

std::optional<ServiceGate::Pass> ServiceGate::enter(std::size_t room) {
  std::size_t inside = inside_.load(std::memory_order_acquire);
  while (inside < room) {
    if (inside_.compare_exchange_weak(inside, inside + 1, std::memory_order_acq_rel)) {
      return std::optional<Pass>(std::in_place, inside_);
    }
  }
  return std::nullopt;
}

}  // namespace zavo::http
