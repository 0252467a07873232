/*
 * Runs a child program with posix_spawnp, its three standard streams tied to /dev/null, and blocks
 * the calling thread until it ends. run_program builds the argument array and the redirections,
 * then wait_for polls for the exit and hands back a raw wait status, which run_program turns into
 * an outcome.
 */
#include "areas/voices/speech_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

extern char** environ;

namespace zavo::areas::voices {
namespace {

constexpr auto kLongestRun = std::chrono::minutes(1);
constexpr auto kPollEvery = std::chrono::milliseconds(10);

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// The child's exit status once it ends, or nothing when it had to be stopped.
std::optional<int> wait_for(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  int status = 0;
  while (true) {
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop goes on to the
    // deadline check.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      return status;
    }
    if (done < 0 && errno != EINTR) {
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      // SIGKILL alone leaves a zombie; this blocking wait reaps it and starts again when a signal
      // interrupts it.
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(kPollEvery);
  }
}

}  // namespace

ProgramOutcome run_program(std::span<const std::string> argv) {
  if (argv.empty()) {
    return ProgramOutcome::missing;
  }
  std::vector<char*> args;
  for (const auto& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  // The spawn call finds the end of the array by this null pointer. The other entries point into
  // argv's strings, so those must outlive the call.
  args.push_back(nullptr);

  SpawnActions actions;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(actions.get(), fd, "/dev/null",
                                     fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, args[0], actions.get(), nullptr, args.data(), environ);
  if (error == ENOENT || error == EACCES) {
    return ProgramOutcome::missing;
  }
  if (error != 0) {
    return ProgramOutcome::failed;
  }
  const auto status = wait_for(child);
  // An exit code of 0 alone counts as finished: exit code 1 fails the last test, and death by a
  // signal fails WIFEXITED.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? ProgramOutcome::finished
                                                                   : ProgramOutcome::failed;
}

}  // namespace zavo::areas::voices
