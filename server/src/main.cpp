/*
 * Starts the API server from its command line and environment. main() parses the arguments, copies
 * them into the server's options, adds keys and passwords from environment variables, then creates
 * the server, binds it and runs it. It exits with 2 for a bad command line, 1 when the server
 * cannot be created or cannot listen, and 0 after help or a finished run.
 */
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/api_server.h"
#include "app/command_line.h"

namespace {

// Idle keep-alive connections cost a descriptor each; allow as many as the system lets this
// process have.
void raise_descriptor_limit() {
  rlimit limit{};
  // Raises the soft limit to the hard one, say from 1024 to 4096, which needs no special rights.
  // If either call fails, the process goes on with the limit it had.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zavo::app;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = parse_command_line(arguments);
  if (const auto* problem = std::get_if<CommandLineProblem>(&parsed)) {
    std::fprintf(stderr, "zavo-api: %s\n\n%s", problem->message.c_str(), usage_text().c_str());
    return 2;
  }
  const auto& line = std::get<CommandLine>(parsed);
  if (line.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }

  raise_descriptor_limit();
  ApiServerOptions options;
  options.data_folder = line.data;
  options.reset_demo = line.reset_demo;
  options.demo_history_days = line.demo_history_days;
  options.settings.development_sign_in = line.dev_sign_in;
  options.settings.self_signup = line.self_signup;
  // An empty list leaves the default origins of the settings in place.
  if (!line.console_origins.empty()) {
    options.settings.console_origins = line.console_origins;
  }
  options.settings.font_dir = line.font_dir;
  options.settings.phone.provider_api_url = line.phone_provider_url;
  options.settings.phone.speech_program = line.speech_program;
  options.settings.payment.api_url = line.payment_api_url;
  options.settings.dns.nameserver = line.dns_server;
  options.settings.core.ai_url = line.ai_url;
  options.settings.core.model = line.ai_model;
  options.settings.core.routing = line.ai_routing;
  if (!line.push_contact.empty()) {
    options.settings.push.contact = line.push_contact;
  }
  // A variable that is set but empty counts as not set.
  if (const char* key = std::getenv("ZAVO_AI_KEY"); key != nullptr && *key != '\0') {
    options.settings.core.api_key = key;
  }
  // auth_url has an effect only together with this flag.
  if (line.auth_stand_in) {
    options.settings.auth_service = zavo::settings::AuthServiceSettings{};
    options.settings.auth_service->stand_in_url = line.auth_url;
  }
  if (const char* password = std::getenv("ZAVO_DEMO_PASSWORD"); password != nullptr) {
    options.settings.auth_stand_in.development_password = password;
  }
  if (const char* key = std::getenv("ZAVO_TOKEN_KEY"); key != nullptr && *key != '\0') {
    options.token_key = key;
  }
  if (const char* key = std::getenv("ZAVO_STRIPE_KEY"); key != nullptr && *key != '\0') {
    options.settings.payment.secret_key = key;
  }
  if (const char* secret = std::getenv("ZAVO_STRIPE_WEBHOOK_SECRET");
      secret != nullptr && *secret != '\0') {
    options.settings.payment.webhook_secret = secret;
  }
  auto created = ApiServer::create(std::move(options));
  if (const auto* problem = std::get_if<StartProblem>(&created)) {
    std::fprintf(stderr, "zavo-api: %s\n", problem->message.c_str());
    return 1;
  }
  // `created` keeps owning the server, so it must stay in scope until run() returns.
  auto& server = *std::get<std::unique_ptr<ApiServer>>(created);
  const auto port = server.bind(line.bind, line.port);
  if (!port) {
    std::fprintf(stderr, "zavo-api: cannot listen on %s port %d (is it in use?).\n",
                 line.bind.c_str(), line.port);
    return 1;
  }
  // Prints the port bind() reported, not the one asked for. The flush matters when stdout is a
  // pipe: the line would otherwise sit in the buffer while run() goes on.
  std::printf("zavo-api listening on http://%s:%d\n", line.bind.c_str(), *port);
  std::fflush(stdout);
  server.run();
  return 0;
}
