#include "app/api_server.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "app/data_schema.h"
#include "app/office_worker.h"
#include "areas/account/member_records.h"
#include "areas/area_list.h"
#include "areas/audit/audit_log.h"
#include "areas/push/subscription_records.h"
#include "auth/server_key.h"
#include "auth_service/auth_service.h"
#include "auth_service/outbox.h"
#include "demo/call_catalogue.h"
#include "demo/demo_seed.h"
#include "http/json_body.h"
#include "net/worker_pool.h"
#include "webpush/vapid_key_file.h"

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

// The data folder's sealing key seals the stand-in's authenticator-app keys and phone accounts'
// tokens. The stand-in cannot start without it; without the stand-in, a key that cannot be had
// only means no phone account can be connected, which GET .../phone tells.
std::optional<StartProblem> prepare_sealing_key(ApiServerOptions& options) {
  auto& settings = options.settings;
  if (!settings.sealing_key.empty()) {
    return std::nullopt;
  }
  auto key = auth::load_server_key(std::nullopt, options.data_folder / "sealing.key");
  if (auto* problem = std::get_if<auth::KeyProblem>(&key)) {
    if (settings::runs_auth_stand_in(settings)) {
      return StartProblem{problem->message};
    }
    std::fprintf(stderr, "zavo-api: %s Phone accounts can't be connected.\n",
                 problem->message.c_str());
    return std::nullopt;
  }
  settings.sealing_key = std::get<std::string>(key);
  return std::nullopt;
}

void prepare_phone_settings(ApiServerOptions& options) {
  auto& phone = options.settings.phone;
  if (phone.sample_cache_dir.empty()) {
    phone.sample_cache_dir = options.data_folder / "voice-samples";
  }
  // A request that waits on the provider holds its worker; when the provider is this server's
  // own stand-in, answering it needs another one.
  phone.provider_calls_at_once = net::worker_count(options.limits.workers) - 1;
}

// Ask ZAVO's key comes from the environment or, failing that, the data folder's ai.key; it is kept
// only in memory.
void prepare_core_settings(ApiServerOptions& options) {
  auto& core = options.settings.core;
  if (core.api_key.empty()) {
    std::ifstream file(options.data_folder / "ai.key");
    std::getline(file, core.api_key);
    core.api_key = http::trim(core.api_key);
  }
  // As for the phone provider: the model may be this server's own stand-in.
  core.ai_calls_at_once = net::worker_count(options.limits.workers) - 1;
}

// The payment service's keys: given from outside, or, for this server's own stand-in, made once
// in the data folder. Without a key no plan can be paid for online, which GET /v1/billing tells.
std::optional<StartProblem> prepare_payment_settings(ApiServerOptions& options) {
  auto& payment = options.settings.payment;
  payment.calls_at_once = net::worker_count(options.limits.workers) - 1;
  if (!settings::runs_payment_stand_in(options.settings)) {
    return std::nullopt;
  }
  const std::pair<std::string*, const char*> keys[] = {
      {&payment.secret_key, "payment-stand-in.key"},
      {&payment.webhook_secret, "payment-webhook.key"}};
  for (const auto& [key, file] : keys) {
    if (!key->empty()) {
      continue;
    }
    auto made = auth::load_server_key(std::nullopt, options.data_folder / file);
    if (auto* problem = std::get_if<auth::KeyProblem>(&made)) {
      return StartProblem{problem->message};
    }
    *key = std::get<std::string>(std::move(made));
  }
  return std::nullopt;
}

// This server's identity towards push services is kept in the data folder, sealed by its sealing
// key. Without one, phone notifications are off, which GET /v1/push tells.
std::unique_ptr<webpush::PushSender> open_push_sender(const ApiServerOptions& options) {
  if (options.settings.sealing_key.empty()) {
    std::fprintf(stderr, "zavo-api: Without a sealing key, phone notifications are off.\n");
    return nullptr;
  }
  auto key = webpush::load_vapid_key(options.data_folder / "push.key",
                                     store::SecretBox(options.settings.sealing_key));
  if (auto* problem = std::get_if<std::string>(&key)) {
    std::fprintf(stderr, "zavo-api: %s Phone notifications are off.\n", problem->c_str());
    return nullptr;
  }
  return std::make_unique<webpush::PushSender>(std::get<webpush::P256Key>(std::move(key)),
                                               options.settings.push);
}

// A subscription its push service no longer knows is forgotten for everyone who made it.
webpush::PushQueue::WhenGone forget_gone(store::Store& store) {
  return [&store](const webpush::Subscription& gone) {
    auto writer = store.writer();
    store::Transaction transaction(*writer);
    areas::push::forget_endpoint(*writer, gone.endpoint);
    transaction.commit();
  };
}

// The stand-in learns of the API's people from the account records.
auth_service::ApiPeople api_people() {
  return {
      .knows_email = areas::account::knows_email,
      .with_email =
          [](store::Connection& db) {
            std::vector<auth_service::ApiPeople::Person> people;
            for (const auto& person : areas::account::demo_people_with_email(db)) {
              people.push_back({person.email, person.admin});
            }
            return people;
          },
  };
}

}  // namespace

std::vector<http::StandIn> stand_ins() {
  auto all = areas::all_stand_ins();
  all.push_back(auth_service::stand_in(api_people()));
  return all;
}

namespace {

// Read once at start; a missing file is told here once rather than on every request for it.
std::unique_ptr<fonts::FontService> open_font_service(const std::filesystem::path& folder) {
  auto reading = fonts::read_font_shelf(folder);
  for (const auto& warning : reading.warnings) {
    std::fprintf(stderr, "zavo-api: %s\n", warning.c_str());
  }
  return std::make_unique<fonts::FontService>(std::move(reading.shelf));
}

// A member's request their role doesn't allow, as the business's log keeps it.
void log_refusal(http::Call& call, std::string_view refusal) {
  areas::audit::record_event(
      call, "action.denied",
      "ZAVO ONE refused a request by " + call.caller.display_name + ". " + std::string(refusal),
      {{"rule", "role"}, {"role", call.caller.role_name}, {"reason", refusal}});
}

auth::SessionCheck session_check(const settings::ServerSettings& settings) {
  if (!settings::runs_auth_stand_in(settings)) {
    return {};
  }
  return auth_service::session_still_signed_in;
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
  if (auto problem = prepare_sealing_key(options)) {
    return *problem;
  }
  prepare_phone_settings(options);
  prepare_core_settings(options);
  if (auto problem = prepare_payment_settings(options)) {
    return *problem;
  }
  if (auto problem =
          auth_service::prepare_stand_in_settings(options.settings, options.data_folder)) {
    return StartProblem{*problem};
  }
  try {
    auto store = store::Store::open(options.data_folder / kDatabaseFile);
    {
      auto writer = store->writer();
      migrate_data(*writer);
      const bool seeded = demo::seed_if_empty(*writer, options.demo_history_days);
      if (!seeded && options.demo_history_days > 0) {
        std::fprintf(stderr,
                     "zavo-api: The data folder already has its demo data, so no history was "
                     "added. Start with --reset-demo to seed it.\n");
      }
      auth_service::prepare_demo_accounts(*writer, options.settings, api_people());
    }
    return std::unique_ptr<ApiServer>(
        new ApiServer(std::move(options), std::move(store), std::move(std::get<std::string>(key))));
  } catch (const store::StoreError& error) {
    return StartProblem{std::string("Cannot open the database: ") + error.what()};
  }
}

ApiServer::ApiServer(ApiServerOptions options, std::unique_ptr<store::Store> store, std::string key)
    : options_(std::move(options)),
      store_(std::move(store)),
      tokens_(std::move(key)),
      context_{*store_,
               options_.settings,
               tokens_,
               areas::account::member_directory(),
               session_check(options_.settings),
               log_refusal} {
  push_sender_ = open_push_sender(options_);
  if (push_sender_) {
    push_queue_ = std::make_unique<webpush::PushQueue>(
        *push_sender_, options_.settings.push.queue_limit, forget_gone(*store_), options_.log);
  }
  jobs_ = std::make_unique<jobs::JobRunner>(*store_, options_.settings.jobs, options_.log);
  router_ = std::make_unique<http::Router>(context_, options_.log);
  const areas::AreaServices services{
      .call_source = demo::demo_call_source(),
      .send_mail =
          [](store::Connection& db, const areas::OutgoingMail& mail, store::TimePoint at) {
            auth_service::send_mail(db, {mail.to, mail.subject, mail.text, std::nullopt}, at);
          },
      .push = {push_sender_.get(), push_queue_.get()},
      .approved_actions = areas::all_approved_actions(),
      .jobs = *jobs_,
  };
  for (const auto& area : areas::all_areas()) {
    area.register_routes(*router_, services);
  }
  for (const auto& stand_in : stand_ins()) {
    stand_in.register_routes(*router_, options_.settings);
  }
  fonts_ = open_font_service(options_.settings.font_dir);
  router_->get_plain(std::string(fonts::kStylesheetPath),
                     [fonts = fonts_.get()](const net::Request& request, net::Response& response) {
                       fonts->answer_stylesheet(request, response);
                     });
  router_->get_plain(std::string(fonts::kFileAddressPattern),
                     [fonts = fonts_.get()](const net::Request& request, net::Response& response) {
                       fonts->answer_file(request, response);
                     });

  options_.limits.max_body_bytes = http::kMaxJsonBody;
  // Picture uploads take more; the router knows which routes do.
  options_.limits.body_allowance = [router = router_.get()](const net::Request& head) {
    return router->body_allowance(head);
  };
  server_ = std::make_unique<net::Server>(
      options_.limits,
      [router = router_.get()](const net::Request& request, net::Response& response) {
        router->answer(request, response);
      },
      [](int status, std::string_view sentence, net::Response& response) {
        http::write_reply(response, http::Reply::fail(status, sentence));
      });
}

ApiServer::~ApiServer() {
  stop();
}

std::optional<int> ApiServer::bind(const std::string& host, int port) {
  return server_->bind(host, port);
}

void ApiServer::run() {
  // The office works while the server answers and stops with it.
  const OfficeWorker office(*store_, options_.office_interval, options_.log,
                            {push_sender_.get(), push_queue_.get()});
  server_->run();
}

void ApiServer::stop() {
  server_->stop();
}

}  // namespace zavo::app
