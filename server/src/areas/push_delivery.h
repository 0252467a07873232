#pragma once

#include "webpush/push_queue.h"
#include "webpush/push_sender.h"

namespace zavo::areas {

// How the areas reach people's phones, handed in from above. Both are empty when this server
// can't send pushes (it has no sealing key for its push key); they live as long as the server.
struct PushDelivery {
  // Sends one message now and tells how it went: for the person who asks for a test.
  const webpush::PushSender* sender = nullptr;
  // Sends in the background: for what must never hold up or fail a request.
  webpush::PushQueue* queue = nullptr;

  bool available() const { return sender != nullptr && queue != nullptr; }
};

}  // namespace zavo::areas
