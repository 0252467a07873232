#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "net/server.h"
#include "net/unique_fd.h"
#include "support/raw_client.h"
#include "support/running_server.h"

namespace zavo::net {
namespace {

using namespace std::chrono_literals;
using testing::RawClient;
using testing::RunningServer;

std::chrono::microseconds cpu_time_used() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto micros = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

int highest_open_descriptor() {
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  return highest;
}

// Lowers this process's descriptor limit so that exactly one more descriptor can be opened, and
// puts the old limit back when it goes.
class LastFreeDescriptor {
 public:
  LastFreeDescriptor() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(highest_open_descriptor() + 2);
    ::setrlimit(RLIMIT_NOFILE, &tight);
    // Fill every free number below the limit, then give one back.
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
      filling_.emplace_back(fd);
    }
    if (!filling_.empty()) {
      filling_.pop_back();
    }
  }
  LastFreeDescriptor(const LastFreeDescriptor&) = delete;
  LastFreeDescriptor& operator=(const LastFreeDescriptor&) = delete;
  ~LastFreeDescriptor() {
    filling_.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<UniqueFd> filling_;
};

TEST(ServerOutOfDescriptors, RestsInsteadOfSpinningThenMakesRoomFromAnIdleConnection) {
  std::latch both_held(2);
  std::promise<void> release;
  const auto released = release.get_future().share();
  RunningServer server([&](const Request& request, Response& response) {
    if (request.path == "/hold") {
      both_held.count_down();
      released.wait();
    }
    response.body = request.path;
  });
  RawClient first(server.port());
  RawClient second(server.port());
  const std::string hold = "GET /hold HTTP/1.1\r\nHost: test\r\n\r\n";
  ASSERT_TRUE(first.send(hold) && second.send(hold));
  both_held.wait();

  std::optional<RawClient> waiting;
  {
    const LastFreeDescriptor limit;
    // The client takes the last descriptor: the server cannot accept it, and no connection is
    // idle to give way.
    waiting.emplace(server.port());
    ASSERT_TRUE(waiting->connected());
    ASSERT_TRUE(waiting->send("GET /waiting HTTP/1.1\r\nHost: test\r\n\r\n"));

    const auto cpu_before = cpu_time_used();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(cpu_time_used() - cpu_before, 100ms) << "the I/O thread spins on accept";

    // Once the held connections are answered they idle, and one of them gives way.
    release.set_value();
    ASSERT_TRUE(first.read_reply());
    ASSERT_TRUE(second.read_reply());
    const auto reply = waiting->read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "/waiting");
  }
  // The one that gave way was closed before the waiting client was accepted, so its end has
  // arrived by now; the other stays open.
  EXPECT_NE(first.closed_within(200ms), second.closed_within(200ms))
      << "exactly one idle connection should have been closed";
}

}  // namespace
}  // namespace zavo::net
