#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "demo/demo_people.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {

// A server on fresh demo data, with development tokens for the demo people.
class DemoServerTest : public ::testing::Test {
 protected:
  void SetUp() override { server_ = std::make_unique<TestServer>(data_.path()); }

  TestServer& server() { return *server_; }
  // Stops the server and starts a new one on the same data folder.
  void restart() {
    server_.reset();
    server_ = std::make_unique<TestServer>(data_.path());
  }
  std::string token(const char* user_id, std::string_view organization = demo::kHarbourside) {
    return server_->dev_login(user_id, std::string(organization));
  }
  std::string admin() { return token("usr_mere"); }
  std::string approver() { return token("usr_sam"); }
  std::string operator_() { return token("usr_jordan"); }
  std::string viewer() { return token("usr_ana"); }

  // The first approval with this status whose `action` or `draft` matches `kind`.
  nlohmann::json approval_where(const std::string& token, const std::string& status,
                                bool follow_up = true) {
    const auto reply = server_->get("/v1/approvals", token);
    for (const auto& approval : reply.body["approvals"]) {
      if (approval["status"] == status && approval.contains("draft") == follow_up) {
        return approval;
      }
    }
    ADD_FAILURE() << "no " << status << " approval in " << reply.body.dump();
    return {};
  }

  TempFolder data_;
  std::unique_ptr<TestServer> server_;
};

}  // namespace zavo::testing
