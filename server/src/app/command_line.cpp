#include "app/command_line.h"

#include <charconv>

namespace zavo::app {

std::variant<CommandLine, CommandLineProblem> parse_command_line(
    std::span<const std::string_view> arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = arguments[i];
    if (name == "--help" || name == "-h") {
      line.help = true;
      continue;
    }
    if (name == "--reset-demo") {
      line.reset_demo = true;
      continue;
    }
    if (name != "--port" && name != "--bind" && name != "--data") {
      return CommandLineProblem{"Unknown option " + std::string(name) + "."};
    }
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      return CommandLineProblem{"The option " + std::string(name) + " needs a value."};
    }
    const std::string_view value = arguments[++i];
    if (name == "--port") {
      int port = -1;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port < 1 || port > 65535) {
        return CommandLineProblem{"The port must be a number from 1 to 65535."};
      }
      line.port = port;
    } else if (name == "--bind") {
      line.bind = std::string(value);
    } else {
      line.data = std::filesystem::path(value);
    }
  }
  return line;
}

std::string usage_text() {
  return "Usage: zavo-api [options]\n"
         "The local ZAVO ONE API server, answering the console with demo data.\n"
         "\n"
         "  --port N       port to listen on (default 8000)\n"
         "  --bind HOST    address to listen on (default 127.0.0.1)\n"
         "  --data DIR     data folder for the database and the token key (default ./.data)\n"
         "  --reset-demo   start again from fresh demo data\n"
         "  --help         show this text\n"
         "\n"
         "The token key comes from the environment variable ZAVO_TOKEN_KEY (at least 32\n"
         "characters); without it, a random key is made once and kept in DIR/token.key.\n";
}

}  // namespace zavo::app
