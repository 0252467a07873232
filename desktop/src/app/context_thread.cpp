/*
 * Runs a job on a new pthread, waits for it and reports the result as a ThreadOutcome. The job
 * pointer and the panicked flag share one ThreadArgs on the caller's stack. run_on_thread_or_exit
 * turns either failure into a message and an exit code.
 */
#include "app/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zavo::app {
namespace {

struct ThreadArgs {
  const std::function<void()>* job;
  bool panicked = false;
};

void* thread_main(void* p) {
  auto* args = static_cast<ThreadArgs*>(p);
  pthread_setname_np(pthread_self(), kContextThreadName);
  // An exception that left a thread's start function would terminate the process, so it is reduced
  // to a flag here.
  try {
    (*args->job)();
  } catch (...) {
    args->panicked = true;
  }
  return nullptr;
}

}  // namespace

ThreadOutcome run_on_thread(std::size_t stack_size, const std::function<void()>& job) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  ThreadArgs args{&job};
  pthread_t thread{};
  if (rc == 0) {
    rc = pthread_create(&thread, &attr, thread_main, &args);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    return ThreadStartFailed{std::string("unable to create thread with 8MiB stack: ") +
                             std::strerror(rc) + " (os error " + std::to_string(rc) + ")"};
  }
  // The join keeps args alive while the thread uses it, and makes its write to panicked visible to
  // the read below.
  pthread_join(thread, nullptr);
  if (args.panicked) {
    return BuilderPanicked{std::string("thread '") + kContextThreadName +
                           "' panicked: the generated application context panicked during "
                           "creation\n"};
  }
  return std::monostate{};
}

void run_on_thread_or_exit(std::size_t stack_size, const std::function<void()>& job) {
  ThreadOutcome outcome = run_on_thread(stack_size, job);
  if (auto* f = std::get_if<ThreadStartFailed>(&outcome)) {
    std::fprintf(stderr, "%s\n", f->message.c_str());
    std::fflush(stderr);
    // _Exit runs no atexit handlers or static destructors and may leave streams unflushed, hence
    // the fflush before it.
    std::_Exit(101);
  }
  if (auto* p = std::get_if<BuilderPanicked>(&outcome)) {
    std::fputs(p->message.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(101);
  }
}

}  // namespace zavo::app
