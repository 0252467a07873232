#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace zavo::testing {
namespace {

int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The built zavo-api, started the way the end-to-end harness starts it.
class RunningExecutable {
 public:
  RunningExecutable(int port, const std::filesystem::path& data) {
    const std::string port_text = std::to_string(port);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(ZAVO_API_EXE, ZAVO_API_EXE, "--port", port_text.c_str(), "--data", data.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~RunningExecutable() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

TEST(Executable, StartsWithPortAndDataAndAnswersSignInConfig) {
  TempFolder data;
  const int port = free_port();
  RunningExecutable server(port, data.path());

  httplib::Client client("127.0.0.1", port);
  std::optional<httplib::Response> reply;
  for (int attempt = 0; attempt < 100 && !reply; ++attempt) {
    if (auto result = client.Get("/v1/auth/config")) {
      reply = *result;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_TRUE(reply) << "the server never answered";
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(nlohmann::json::parse(reply->body)["development_sign_in"], true);

  EXPECT_TRUE(std::filesystem::exists(data.path() / "zavo.db"));
  struct stat key_file {};
  ASSERT_EQ(::stat((data.path() / "token.key").c_str(), &key_file), 0);
  EXPECT_EQ(key_file.st_mode & 0777, 0600u) << "the token key must be readable by its owner only";
}

TEST(Executable, RefusesDevelopmentSignInOnAnAddressOthersCanReach) {
  TempFolder data;
  const std::string command = std::string(ZAVO_API_EXE) + " --bind 0.0.0.0 --port " +
                              std::to_string(free_port()) + " --data '" + data.path().string() +
                              "' 2>&1";
  FILE* output = ::popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string said;
  char chunk[512];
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
