#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "app/api_server.h"

namespace zavo::testing {

struct JsonReply {
  int status = 0;
  nlohmann::json body;
  httplib::Headers headers;
};

// The real API server on a free loopback port, answering from `data_folder`.
class TestServer {
 public:
  explicit TestServer(const std::filesystem::path& data_folder,
                      settings::ServerSettings settings = {});
  // With every option given; a server without a log sink of its own logs nothing.
  explicit TestServer(app::ApiServerOptions options);
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  ~TestServer();

  int port() const { return port_; }
  app::ApiServer& server() { return *server_; }

  // Requests with an optional bearer token and business header.
  JsonReply get(const std::string& path, const std::string& token = {},
                const std::string& organization = {}) const;
  JsonReply send(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token = {}, const std::string& organization = {},
                 const httplib::Headers& extra = {}) const;
  JsonReply post(const std::string& path, const nlohmann::json& body, const std::string& token = {},
                 const std::string& organization = {}) const {
    // Nothing (null) sends no body, as the console does for calls without one.
    return send("POST", path, body.is_null() ? std::string() : body.dump(), token, organization);
  }
  // A development token for the demo account of `user_id` in `organization_id`.
  std::string dev_login(const std::string& user_id, const std::string& organization_id) const;

 private:
  std::unique_ptr<app::ApiServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace zavo::testing
