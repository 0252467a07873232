// Picture uploads under load: callers who are not signed in are turned away before their bodies
// arrive, and all uploads at once hold no more than the server's budget for bodies.
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/brand_pictures.h"
#include "support/demo_fixture.h"
#include "support/raw_client.h"

namespace zavo::testing {
namespace {

using namespace std::chrono_literals;
using net::testing::RawClient;

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kLargestPicture = 10 * kMiB;  // the picture routes' own limit

// The server runs in this process, so what this process keeps resident bounds what it holds.
std::size_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      return std::stoul(line.substr(6)) * 1024;
    }
  }
  ADD_FAILURE() << "no VmRSS in /proc/self/status";
  return 0;
}

std::string upload_head(int port, std::string_view authorization, std::size_t length) {
  std::string head = "PUT /v1/brand/logo HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                     "\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(length) +
                     "\r\n";
  if (!authorization.empty()) {
    head += "Authorization: " + std::string(authorization) + "\r\n";
  }
  return head + "\r\n";
}

std::string message_of(const net::testing::Reply& reply) {
  return nlohmann::json::parse(reply.body, nullptr, false).value("message", "");
}

class UploadLimits : public DemoServerTest {};

TEST_F(UploadLimits, CallersWhoAreNotSignedInAreTurnedAwayBeforeTheirBodies) {
  struct Caller {
    std::string authorization;
    std::string refusal;
  };
  const std::vector<Caller> callers = {
      {"", "Sign in first."},
      {"Basic bWVyZTpzZWNyZXQ=", "Sign in first."},
      {"Bearer not-a-token", "Your sign-in has ended. Sign in again to carry on."},
      {"bearer " + admin() + "x", "Your sign-in has ended. Sign in again to carry on."},
  };
  // Each sends the head and the first megabyte of a picture at the largest size, and holds back
  // the rest for as long as the test runs.
  const std::string first_part(kMiB, 'x');
  const std::size_t before = resident_bytes();
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 150; ++i) {
    const auto& caller = callers[static_cast<std::size_t>(i) % callers.size()];
    SCOPED_TRACE("connection " + std::to_string(i) + " with \"" + caller.authorization + "\"");
    held.push_back(std::make_unique<RawClient>(server().port()));
    ASSERT_TRUE(
        held.back()->send(upload_head(server().port(), caller.authorization, kLargestPicture)));
    ASSERT_TRUE(held.back()->send(first_part));
    const auto reply = held.back()->read_reply();
    ASSERT_TRUE(reply) << "no answer before the whole body";
    EXPECT_EQ(reply->status, 401);
    EXPECT_EQ(message_of(*reply), caller.refusal);
    EXPECT_EQ(reply->header("Connection"), "close");
  }
  EXPECT_LE(resident_bytes(), before + 64 * kMiB);

  // A signed-in caller's upload goes on, also with the scheme written in lower case.
  RawClient signed_in(server().port());
  ASSERT_TRUE(signed_in.send(upload_head(server().port(), "bearer " + admin(), kPng.size()) +
                             std::string(kPng)));
  const auto uploaded = signed_in.read_reply();
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(uploaded->status, 200) << uploaded->body;
}

class UploadBudget : public ::testing::Test {
 protected:
  static constexpr std::size_t kBudget = 24 * kMiB;  // two of the largest pictures and a bit

  void SetUp() override {
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.limits.max_body_bytes_in_flight = kBudget;
    options.log = [](std::string_view) {};
    server_ = std::make_unique<TestServer>(std::move(options));
    token_ = server_->dev_login("usr_mere", std::string(demo::kHarbourside));
  }
  int port() const { return server_->port(); }
  std::string head(std::size_t length) const {
    return upload_head(port(), "Bearer " + token_, length);
  }
  // The status of this upload once the server has room to receive it. Room comes back as the
  // server sees a held upload end, a moment after its client does, so a busy answer is asked again.
  std::optional<int> status_once_received(const std::string& upload) const {
    const auto give_up = std::chrono::steady_clock::now() + net::testing::kPatience;
    std::optional<int> status;
    do {
      RawClient client(port());
      const auto reply = client.send(upload) ? client.read_reply() : std::nullopt;
      status = reply ? std::optional<int>(reply->status) : std::nullopt;
    } while (status == 503 && std::chrono::steady_clock::now() < give_up);
    return status;
  }

  TempFolder data_;
  std::unique_ptr<TestServer> server_;
  std::string token_;
};

TEST_F(UploadBudget, UploadsBeyondTheBudgetWaitTheirTurnWhileSmallerOnesGoOn) {
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<RawClient>(port()));
    ASSERT_TRUE(held.back()->send(head(kLargestPicture) + std::string(kMiB, 'x')));
  }
  // Answered after the held heads were read, so their bodies are counted by now.
  ASSERT_EQ(server_->get("/v1/brand", token_).status, 200);

  RawClient third(port());
  ASSERT_TRUE(third.send(head(kLargestPicture)));
  const auto busy = third.read_reply();
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(message_of(*busy),
            "The server is busy receiving other uploads. Try again in a minute.");
  EXPECT_EQ(busy->header("Retry-After"), "60");

  RawClient small(port());
  ASSERT_TRUE(small.send(head(kPng.size()) + std::string(kPng)));
  const auto uploaded = small.read_reply();
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(uploaded->status, 200) << uploaded->body;

  // Once a held upload is gone, a large one is received again and judged by its content.
  held.front().reset();
  EXPECT_EQ(status_once_received(head(kLargestPicture) + std::string(kLargestPicture, 'x')), 415);
}

}  // namespace
}  // namespace zavo::testing
