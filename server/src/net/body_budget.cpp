/*
 * Counts request body bytes against one shared capacity; moving a Reservation hands its bytes
 * over, so they are given back once.
 */
#include "net/body_budget.h"

#include <utility>

namespace zavo::net {

BodyBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

BodyBudget::Reservation& BodyBudget::Reservation::operator=(Reservation&& other) noexcept {
  if (this != &other) {
    release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

bool BodyBudget::Reservation::grow_to(std::size_t bytes) {
  if (!budget_ || bytes <= bytes_) {
    return true;
  }
  const std::size_t more = bytes - bytes_;
  // With capacity 100, 90 held and 20 of those here, growing to 35 needs 15 but finds 10, so
  // nothing changes.
  if (more > budget_->capacity_ - budget_->held_) {
    return false;
  }
  budget_->held_ += more;
  bytes_ = bytes;
  return true;
}

void BodyBudget::Reservation::release() {
  if (budget_) {
    budget_->held_ -= bytes_;
  }
  bytes_ = 0;
}

}  // namespace zavo::net
