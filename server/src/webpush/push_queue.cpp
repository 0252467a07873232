/*
 * Hands push messages from callers to one thread that sends them in order of arrival. post adds to
 * a bounded queue under the mutex and wakes the thread; run takes out one message at a time, and
 * deliver sends it, reports a subscription that is gone and logs failures.
 */
#include "webpush/push_queue.h"

#include <exception>

namespace zavo::webpush {

PushQueue::PushQueue(const PushSender& sender, std::size_t limit, WhenGone when_gone, Log log)
    : sender_(sender),
      limit_(limit),
      when_gone_(std::move(when_gone)),
      log_(std::move(log)),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

bool PushQueue::post(Subscription subscription, std::string payload) {
  {
    const std::lock_guard lock(mutex_);
    if (waiting_.size() < limit_) {
      waiting_.push_back({std::move(subscription), std::move(payload)});
      wake_.notify_one();
      return true;
    }
  }
  // Logged after the lock is released, so a slow log doesn't hold up the queue.
  log_("push: " + std::to_string(limit_) + " messages are waiting already; one was dropped.");
  return false;
}

void PushQueue::deliver(const Message& message) {
  // One message that can't be sent (or a subscription that can't be forgotten) must not end the
  // thread that sends all the others.
  try {
    const Delivery delivery = sender_.send(message.subscription, message.payload);
    if (delivery.outcome == Delivery::Outcome::gone) {
      when_gone_(message.subscription);
    } else if (delivery.outcome == Delivery::Outcome::failed) {
      log_("push: " + delivery.problem);
    }
  } catch (const std::exception& error) {
    log_(std::string("push: ") + error.what());
  }
}

void PushQueue::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  // After a stop request the wait still returns true while messages remain, so the loop ends only
  // once the queue is empty.
  while (wake_.wait(lock, stop, [this] { return !waiting_.empty(); })) {
    Message message = std::move(waiting_.front());
    waiting_.pop_front();
    // Sending runs unlocked, so post can add messages meanwhile.
    lock.unlock();
    deliver(message);
    lock.lock();
  }
}

}  // namespace zavo::webpush
