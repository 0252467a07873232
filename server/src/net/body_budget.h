#pragma once

#include <cstddef>

namespace zavo::net {

// The bytes of request bodies the server holds at once, across every connection, so many uploads
// arriving together cannot take all its memory. The I/O thread's alone.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t capacity) : capacity_(capacity) {}
  BodyBudget(const BodyBudget&) = delete;
  BodyBudget& operator=(const BodyBudget&) = delete;

  std::size_t capacity() const { return capacity_; }
  std::size_t held() const { return held_; }

  // What one request's body holds of a budget, given back when it ends. Without a budget it holds
  // nothing and may grow without bound.
  class Reservation {
   public:
    Reservation() = default;
    explicit Reservation(BodyBudget* budget) : budget_(budget) {}
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    ~Reservation() { release(); }

    // Holds `bytes` in all when the budget has room for them; otherwise false, and it holds what
    // it held before.
    bool grow_to(std::size_t bytes);
    std::size_t bytes() const { return bytes_; }
    void release();

   private:
    BodyBudget* budget_ = nullptr;  // outlives every reservation of it
    std::size_t bytes_ = 0;
  };

 private:
  std::size_t capacity_;
  std::size_t held_ = 0;
};

}  // namespace zavo::net
