/*
 * Sweeps the businesses on a background thread, waiting one interval between passes and sending
 * each problem the sweep returns to the log.
 */
#include "app/office_worker.h"

#include "app/office_sweep.h"

namespace zavo::app {

OfficeWorker::OfficeWorker(store::Store& store, std::chrono::milliseconds interval,
                           http::LogSink log, areas::PushDelivery phones)
    : store_(store),
      interval_(interval),
      log_(std::move(log)),
      phones_(phones),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

void OfficeWorker::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value: false when the interval has passed, so a pass runs;
  // true on a stop request, which ends the loop.
  while (!wake_.wait_for(lock, stop, interval_, [&stop] { return stop.stop_requested(); })) {
    lock.unlock();
    for (const auto& problem : sweep_office(store_, stop, phones_)) {
      log_(problem);
    }
    lock.lock();
  }
}

}  // namespace zavo::app
