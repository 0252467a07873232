/*
 * Runs the real opener against a small shell script that records its arguments, so the tests see
 * what a started program actually receives. Each test reaches ProgramOpener through
 * open_in_browser, which gives nullopt on success or a Failure with a fixed text. The script runs
 * as a separate process, so results are polled for: first the record file, then /proc for children
 * left uncollected. The script's directory lives as long as the RecordingProgram object and is
 * removed with it.
 */
#include "core/browser_opener.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace zavo::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stand-in opener program that writes each argument it receives on a line of its own.
class RecordingProgram {
 public:
  RecordingProgram() {
    // The process id keeps test programs running at the same time out of each other's directory.
    const std::string name = "zavo-opener-test-" + std::to_string(::getpid());
    directory_ = fs::temp_directory_path() / name;
    fs::create_directories(directory_);
    program_ = directory_ / "opener";
    record_ = directory_ / "arguments";
    // The script writes to a temporary name and renames it at the end, so a reader that finds the
    // record finds it complete. Streaming a path puts it in double quotes, which the shell joins
    // with the bare .tmp that follows. The unnamed ofstream closes at the end of this statement;
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream(program_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                            << record_ << ".tmp && mv " << record_ << ".tmp " << record_ << "\n";
    fs::permissions(program_, fs::perms::owner_all);
  }
  ~RecordingProgram() { fs::remove_all(directory_); }
  RecordingProgram(const RecordingProgram&) = delete;
  RecordingProgram& operator=(const RecordingProgram&) = delete;

  std::string program() const { return program_.string(); }
  fs::path directory() const { return directory_; }

  // The recorded arguments, once the program has run.
  std::string wait_for_arguments() const {
    for (auto waited = 0ms; waited < 5s; waited += 20ms) {
      if (fs::exists(record_)) {
        std::ostringstream text;
        text << std::ifstream(record_).rdbuf();
        return text.str();
      }
      std::this_thread::sleep_for(20ms);
    }
    // This text matches no expected argument, so a program that never ran shows up as a readable
    // mismatch.
    return "(the opener did not run)";
  }

 private:
  fs::path directory_;
  fs::path program_;
  fs::path record_;
};

// Children of this process that have ended but were not collected.
int zombie_children() {
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries of /proc that are not processes have no such file, and a process may end between the
    // listing and this read; both are passed over.
    if (!std::getline(stat, line)) {
      continue;
    }
    // The fields after the command name in parentheses: state, parent id.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    // The text was cut after the last parenthesis because a command name may contain one itself:
    // "42 (a) b) Z 7" leaves "Z 7", so state is Z and parent is 7.
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    zombies += parent == ::getpid() && state == 'Z';
  }
  return zombies;
}

TEST(ProgramOpener, PassesTheAddressAsOneUnchangedArgumentWithoutAShell) {
  const RecordingProgram program;
  ProgramOpener opener(program.program());
  // Had a shell parsed this address, the $(touch pwned) part would create a file, which is looked
  // for both beside the script and in the working directory.
  const std::string address =
      "https://checkout.stripe.com/c?a=1&b=$(touch pwned);c='x' \"y\" `id` | * > out";
  EXPECT_EQ(open_in_browser(opener, address), std::nullopt);
  EXPECT_EQ(program.wait_for_arguments(), address + "\n");
  EXPECT_FALSE(fs::exists(program.directory() / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ProgramOpener, LeavesNoZombieBehind) {
  const RecordingProgram program;
  ProgramOpener opener(program.program());
  ASSERT_EQ(open_in_browser(opener, "https://billing.stripe.com/p/1"), std::nullopt);
  program.wait_for_arguments();
  // Starting at -1 makes the loop count at least once.
  int zombies = -1;
  for (auto waited = 0ms; waited < 5s && zombies != 0; waited += 20ms) {
    std::this_thread::sleep_for(20ms);
    zombies = zombie_children();
  }
  EXPECT_EQ(zombies, 0);
}

TEST(ProgramOpener, FailsWhenTheProgramCannotStart) {
  ProgramOpener missing("/nonexistent/zavo-opener");
  EXPECT_EQ(open_in_browser(missing, "https://billing.stripe.com/p/1"),
            Failure{"Could not open your browser."});

  const RecordingProgram program;
  // Here the file exists but has lost its execute permission, a different cause from the missing
  // path above with the same text expected.
  fs::permissions(program.program(), fs::perms::owner_read);
  ProgramOpener not_executable(program.program());
  EXPECT_EQ(open_in_browser(not_executable, "https://billing.stripe.com/p/1"),
            Failure{"Could not open your browser."});
}

TEST(ProgramOpener, RefusesAnAddressThatCannotTravelAsOneArgument) {
  const RecordingProgram program;
  ProgramOpener opener(program.program());
  // The explicit length of 34 keeps the zero byte and the "/evil" after it. A program argument
  // ends at its first zero byte, so the program would have received a shorter address than the one
  // given.
  EXPECT_EQ(open_in_browser(opener, std::string("https://billing.stripe.com/p\0/evil", 34)),
            Failure{"Could not open your browser."});
}

}  // namespace
}  // namespace zavo::core
