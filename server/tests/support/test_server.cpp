/*
 * Runs an API server inside the test process and talks to it over real HTTP. Construction creates
 * the server, binds it to loopback, starts its loop on a background thread and returns once it is
 * listening, so a request can follow at once. Each request opens its own client, adds the caller's
 * headers and turns the answer into a JsonReply. Destruction stops the loop and joins the thread.
 */
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace zavo::testing {
namespace {

// Only a failed exchange throws; an HTTP error status such as 404 is returned for the test to
// check.
JsonReply to_json_reply(const httplib::Result& result) {
  if (!result) {
    throw std::runtime_error("the server did not answer");
  }
  JsonReply reply;
  reply.status = result->status;
  reply.headers = result->headers;
  // With exceptions turned off, a body that is not JSON, such as an empty one, becomes a discarded
  // value instead of throwing.
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  return reply;
}

// An empty token or organization adds no header at all, which is how a test makes an anonymous
// request.
httplib::Headers with_caller(httplib::Headers headers, const std::string& token,
                             const std::string& organization) {
  if (!token.empty()) {
    headers.emplace("Authorization", "Bearer " + token);
  }
  if (!organization.empty()) {
    headers.emplace("X-Darnu-Organization", organization);
  }
  return headers;
}

}  // namespace

namespace {

app::ApiServerOptions options_for(const std::filesystem::path& data_folder,
                                  settings::ServerSettings settings) {
  app::ApiServerOptions options;
  options.data_folder = data_folder;
  options.settings = std::move(settings);
  return options;
}

}  // namespace

TestServer::TestServer(const std::filesystem::path& data_folder, settings::ServerSettings settings)
    : TestServer(options_for(data_folder, std::move(settings))) {}

TestServer::TestServer(app::ApiServerOptions options) {
  // Calling an empty std::function throws, so a sink that drops its text takes its place.
  if (!options.log) {
    options.log = [](std::string_view) {};
  }
  auto created = app::ApiServer::create(std::move(options));
  if (auto* problem = std::get_if<app::StartProblem>(&created)) {
    throw std::runtime_error(problem->message);
  }
  server_ = std::move(std::get<std::unique_ptr<app::ApiServer>>(created));
  // Port 0 lets the system pick a free port, so several servers can run side by side; the chosen
  // one comes back.
  const auto port = server_->bind("127.0.0.1", 0);
  if (!port) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  port_ = *port;
  thread_ = std::thread([this] { server_->run(); });
  // Stopping a server that has not started listening yet is lost, and the join would hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server did not start listening");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TestServer::~TestServer() {
  // The stop must come first, as join waits for run() to return.
  server_->stop();
  thread_.join();
}

JsonReply TestServer::get(const std::string& path, const std::string& token,
                          const std::string& organization) const {
  httplib::Client client("127.0.0.1", port_);
  return to_json_reply(client.Get(path.c_str(), with_caller({}, token, organization)));
}

JsonReply TestServer::send(const std::string& method, const std::string& path,
                           const std::string& body, const std::string& token,
                           const std::string& organization, const httplib::Headers& extra) const {
  httplib::Client client("127.0.0.1", port_);
  const auto headers = with_caller(extra, token, organization);
  if (method == "POST") {
    return to_json_reply(client.Post(path.c_str(), headers, body, "application/json"));
  }
  if (method == "PUT") {
    return to_json_reply(client.Put(path.c_str(), headers, body, "application/json"));
  }
  if (method == "DELETE") {
    return to_json_reply(client.Delete(path.c_str(), headers, body, "application/json"));
  }
  if (method == "OPTIONS") {
    return to_json_reply(client.Options(path.c_str(), headers));
  }
  // GET and any method name not matched above end here, and the body is not sent.
  return to_json_reply(client.Get(path.c_str(), headers));
}

std::string TestServer::dev_login(const std::string& user_id,
                                  const std::string& organization_id) const {
  const auto reply =
      post("/v1/dev/login", {{"user_id", user_id}, {"organization_id", organization_id}});
  if (reply.status != 200 || !reply.body.contains("access_token")) {
    throw std::runtime_error("development sign-in failed: " + reply.body.dump());
  }
  return reply.body["access_token"].get<std::string>();
}

}  // namespace zavo::testing
