#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "areas/push_delivery.h"
#include "http/request_log.h"
#include "store/database.h"

namespace zavo::app {

// Does the office's own work (see sweep_office) every `interval` on a thread of its own, from
// construction to destruction. The first pass waits one interval, so starting up changes nothing.
// Destruction wakes the thread and waits at most for the business it is sweeping.
class OfficeWorker {
 public:
  OfficeWorker(store::Store& store, std::chrono::milliseconds interval, http::LogSink log,
               areas::PushDelivery phones);
  OfficeWorker(const OfficeWorker&) = delete;
  OfficeWorker& operator=(const OfficeWorker&) = delete;
  ~OfficeWorker() = default;

 private:
  void run(const std::stop_token& stop);

  store::Store& store_;
  std::chrono::milliseconds interval_;
  http::LogSink log_;
  areas::PushDelivery phones_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  // Last, so it starts once the rest is ready and is stopped and joined before the rest goes.
  std::jthread thread_;
};

}  // namespace zavo::app
