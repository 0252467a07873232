#include "app/office_worker.h"

#include "app/office_sweep.h"

namespace zavo::app {

OfficeWorker::OfficeWorker(store::Store& store, std::chrono::milliseconds interval,
                           http::LogSink log)
    : store_(store),
      interval_(interval),
      log_(std::move(log)),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

void OfficeWorker::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, stop, interval_, [&stop] { return stop.stop_requested(); })) {
    lock.unlock();
    for (const auto& problem : sweep_office(store_, stop)) {
      log_(problem);
    }
    lock.lock();
  }
}

}  // namespace zavo::app
