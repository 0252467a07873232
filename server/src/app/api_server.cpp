#include "app/api_server.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include "areas/register_areas.h"
#include "auth/server_key.h"
#include "auth_service/auth_service.h"
#include "demo/demo_seed.h"
#include "http/json_body.h"
#include "http/router.h"
#include "http/server_hooks.h"
#include "store/migrations.h"

namespace zavo::app {
namespace {

constexpr const char* kDatabaseFile = "zavo.db";

std::optional<StartProblem> prepare_data_folder(const ApiServerOptions& options) {
  std::error_code error;
  std::filesystem::create_directories(options.data_folder, error);
  if (error) {
    return StartProblem{"Cannot create the data folder " + options.data_folder.string() + ": " +
                        error.message() + "."};
  }
  ::chmod(options.data_folder.c_str(), 0700);
  if (options.reset_demo) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(options.data_folder / (std::string(kDatabaseFile) + suffix), error);
      if (error) {
        return StartProblem{"Cannot remove the old demo data: " + error.message() + "."};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::unique_ptr<ApiServer>, StartProblem> ApiServer::create(ApiServerOptions options) {
  if (auto problem = prepare_data_folder(options)) {
    return *problem;
  }
  auto key = auth::load_server_key(options.token_key, options.data_folder / "token.key");
  if (auto* problem = std::get_if<auth::KeyProblem>(&key)) {
    return StartProblem{problem->message};
  }
  if (auto problem =
          auth_service::prepare_stand_in_settings(options.settings, options.data_folder)) {
    return StartProblem{*problem};
  }
  try {
    auto db = store::Database::open(options.data_folder / kDatabaseFile);
    store::migrate(*db);
    {
      const auto lock = db->lock();
      demo::seed_if_empty(*db);
    }
    auth_service::prepare_stand_in_store(*db, options.settings);
    return std::unique_ptr<ApiServer>(
        new ApiServer(std::move(options), std::move(db), std::move(std::get<std::string>(key))));
  } catch (const store::StoreError& error) {
    return StartProblem{std::string("Cannot open the database: ") + error.what()};
  }
}

ApiServer::ApiServer(ApiServerOptions options, std::unique_ptr<store::Database> db, std::string key)
    : options_(std::move(options)),
      db_(std::move(db)),
      tokens_(std::move(key)),
      context_{*db_, options_.settings, tokens_} {
  // The library's default also sets SO_REUSEPORT, which lets a second server take the same port
  // without an error and split the requests between the two.
  server_.set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_.set_payload_max_length(http::kMaxJsonBody);
  server_.set_keep_alive_max_count(1000);
  // Small JSON replies would otherwise wait for the client's delayed acknowledgement (~40 ms).
  server_.set_tcp_nodelay(true);
  http::install_server_hooks(server_, options_.log);
  http::Router router(server_, context_);
  areas::register_areas(router);
  auth_service::register_stand_in_routes(router, server_, context_);
}

ApiServer::~ApiServer() {
  stop();
}

std::optional<int> ApiServer::bind(const std::string& host, int port) {
  if (port == 0) {
    const int bound = server_.bind_to_any_port(host);
    return bound > 0 ? std::optional(bound) : std::nullopt;
  }
  return server_.bind_to_port(host, port) ? std::optional(port) : std::nullopt;
}

void ApiServer::run() {
  server_.listen_after_bind();
}

void ApiServer::stop() {
  server_.stop();
}

}  // namespace zavo::app
