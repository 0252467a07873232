#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>

namespace zavo::http {

// Counts the requests waiting on one outside service (the phone provider, the payment service, the
// model). Each one holds a worker of the server's fixed pool while it waits, and when the service
// is this server's own stand-in, its answer needs a worker too: with every worker waiting, none
// would be left to answer. So entry never waits for room; a request that finds the gate full is
// turned away at once.
class ServiceGate {
 public:
  // Leaves the gate when it goes out of scope.
  class Pass {
   public:
    explicit Pass(std::atomic<std::size_t>& inside) : inside_(&inside) {}
    Pass(Pass&& other) noexcept : inside_(std::exchange(other.inside_, nullptr)) {}
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    Pass& operator=(Pass&&) = delete;
    ~Pass() {
      if (inside_ != nullptr) {
        inside_->fetch_sub(1, std::memory_order_acq_rel);
      }
    }

   private:
    std::atomic<std::size_t>* inside_;
  };

  // A pass while fewer than `room` requests are inside; nothing otherwise.
  std::optional<Pass> enter(std::size_t room);

 private:
  std::atomic<std::size_t> inside_{0};
};

}  // namespace zavo::http
