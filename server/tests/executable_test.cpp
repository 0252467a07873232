/*
 * Runs the built server as a separate process and checks what only a real start shows: the line it
 * prints, the files it creates and its exit status. RunningExecutable forks the server with a pipe
 * on its output; the test reads the port from the first line and then talks HTTP to it. The
 * refusal test uses a shell command instead, because that server is expected to end by itself.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_folder.h"

namespace zavo::testing {
namespace {

// The built zavo-api, started the way the end-to-end harness starts it: on a port it takes itself,
// so that nothing running alongside can take the port between choosing and listening.
class RunningExecutable {
 public:
  // When the pipe or fork fails, output_ stays null and first_line returns an empty string, which
  // the test's check of the prefix then reports.
  explicit RunningExecutable(const std::filesystem::path& data) {
    int out[2];
    if (::pipe(out) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
      ::close(out[0]);
      ::close(out[1]);
      return;
    }
    // The child leaves through _exit if execl fails, so it never goes on running the tests as a
    // second copy.
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(ZAVO_API_EXE, ZAVO_API_EXE, "--port", "0", "--data", data.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent's copy of the write end is closed first; while it was open, a server that died
    // would never give end of file here.
    output_ = ::fdopen(out[0], "r");
  }
  // Waits for the server to end. The test declares the folder before the server, so the folder is
  // removed after that.
  ~RunningExecutable() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ != nullptr) {
      std::fclose(output_);
    }
  }
  RunningExecutable(const RunningExecutable&) = delete;
  RunningExecutable& operator=(const RunningExecutable&) = delete;

  // The first line the server prints; it says where the server listens.
  std::string first_line() {
    char line[256] = {};
    if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr) {
      return {};
    }
    return line;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

TEST(Executable, StartsOnAFreePortItNamesWithDataAndAnswersSignInConfig) {
  TempFolder data;
  RunningExecutable server(data.path());

  const std::string said = server.first_line();
  const std::string prefix = "zavo-api listening on http://127.0.0.1:";
  ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
  const int port = std::stoi(said.substr(prefix.size()));
  EXPECT_GT(port, 0) << said;

  // The line is printed once the server listens, so it answers without waiting.
  httplib::Client client("127.0.0.1", port);
  const auto reply = client.Get("/v1/auth/config");
  ASSERT_TRUE(reply) << "the server did not answer on the port it named";
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(nlohmann::json::parse(reply->body)["development_sign_in"], true);

  EXPECT_TRUE(std::filesystem::exists(data.path() / "zavo.db"));
  struct stat key_file {};
  ASSERT_EQ(::stat((data.path() / "token.key").c_str(), &key_file), 0);
  EXPECT_EQ(key_file.st_mode & 0777, 0600u) << "the token key must be readable by its owner only";
}

TEST(Executable, RefusesDevelopmentSignInOnAnAddressOthersCanReach) {
  TempFolder data;
  // popen reads standard output only, so 2>&1 brings in messages on standard error.
  const std::string command = std::string(ZAVO_API_EXE) + " --bind 0.0.0.0 --port 0 --data '" +
                              data.path().string() + "' 2>&1";
  FILE* output = ::popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string said;
  char chunk[512];
  // Reads to the end before pclose, so the command can't stall on a full pipe.
  while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, output)) {
    said.append(chunk, read);
  }
  const int status = ::pclose(output);
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_NE(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find("Pass --no-dev-sign-in to listen on 0.0.0.0."), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(data.path() / "zavo.db")) << "it never started";
}

}  // namespace
}  // namespace zavo::testing
