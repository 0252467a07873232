#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "webpush/push_sender.h"

namespace zavo::webpush {

// Sends messages on a thread of its own, one at a time in the order they came, so that telling
// phones never holds up a request. At most `limit` messages wait; more are dropped with a line in
// the log. Destruction stops the thread once the message being sent is done; messages still
// waiting are dropped.
class PushQueue {
 public:
  // Told of a subscription its push service no longer knows, from the queue's thread.
  using WhenGone = std::function<void(const Subscription&)>;
  using Log = std::function<void(std::string_view line)>;

  PushQueue(const PushSender& sender, std::size_t limit, WhenGone when_gone, Log log);
  PushQueue(const PushQueue&) = delete;
  PushQueue& operator=(const PushQueue&) = delete;
  ~PushQueue() = default;

  // Queues `payload` for the subscription; false when the queue was full and it was dropped.
  bool post(Subscription subscription, std::string payload);

 private:
  struct Message {
    Subscription subscription;
    std::string payload;
  };

  void run(const std::stop_token& stop);
  void deliver(const Message& message);

  const PushSender& sender_;
  std::size_t limit_;
  WhenGone when_gone_;
  Log log_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Message> waiting_;
  // Last, so it starts once the rest is ready and is stopped and joined before the rest goes.
  std::jthread thread_;
};

}  // namespace zavo::webpush
