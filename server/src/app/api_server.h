#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "auth/token.h"
#include "fonts/font_service.h"
#include "http/call.h"
#include "http/request_log.h"
#include "http/router.h"
#include "http/stand_in.h"
#include "jobs/job_runner.h"
#include "net/server.h"
#include "settings/server_settings.h"
#include "store/database.h"
#include "webpush/push_queue.h"
#include "webpush/push_sender.h"

namespace zavo::app {

// Every stand-in this server can run for an outside service, registered at start.
std::vector<http::StandIn> stand_ins();

struct ApiServerOptions {
  std::filesystem::path data_folder;
  bool reset_demo = false;
  // Above 0: a fresh data folder also gets the demo business with this many days of history.
  int demo_history_days = 0;
  settings::ServerSettings settings;
  std::optional<std::string> token_key;
  http::LogSink log = http::standard_output_sink();
  net::Limits limits;
  // How often the office does its own work: writing due follow-up drafts, expiring approvals.
  std::chrono::milliseconds office_interval = std::chrono::seconds(2);
};

struct StartProblem {
  std::string message;
};

// The whole server: its data folder, database, token key and HTTP routes.
class ApiServer {
 public:
  static std::variant<std::unique_ptr<ApiServer>, StartProblem> create(ApiServerOptions options);
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;
  ~ApiServer();

  // Binds the address; port 0 picks a free port. Returns the bound port, or nothing.
  std::optional<int> bind(const std::string& host, int port);
  // Answers requests, and lets the office do its own work, until stop() is called. Blocks.
  void run();
  void stop();
  // True once run() is accepting connections.
  bool is_running() const { return server_->is_running(); }

  const auth::TokenService& tokens() const { return tokens_; }
  const http::Router& router() const { return *router_; }

 private:
  ApiServer(ApiServerOptions options, std::unique_ptr<store::Store> store, std::string key);

  ApiServerOptions options_;
  std::unique_ptr<store::Store> store_;
  auth::TokenService tokens_;
  http::AppContext context_;
  // Notifications to people's phones; both empty when this server has no push key. The queue's
  // thread stops before the store it forgets gone subscriptions in.
  std::unique_ptr<webpush::PushSender> push_sender_;
  std::unique_ptr<webpush::PushQueue> push_queue_;
  // Long work the areas hand on. Its threads stop after the HTTP server's workers, which may hand
  // it work, and before the store its jobs write in.
  std::unique_ptr<jobs::JobRunner> jobs_;
  std::unique_ptr<fonts::FontService> fonts_;
  std::unique_ptr<http::Router> router_;
  std::unique_ptr<net::Server> server_;
};

}  // namespace zavo::app
