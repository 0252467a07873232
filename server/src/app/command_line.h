#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/font_folder.h"

namespace zavo::app {

struct CommandLine {
  int port = 8000;
  std::string bind = "127.0.0.1";
  std::filesystem::path data = ".data";
  bool reset_demo = false;
  // Above 0: the days of history of the demo business --demo-history seeds.
  int demo_history_days = 0;
  // Each sign-in road is on unless switched off.
  bool dev_sign_in = true;
  bool auth_stand_in = true;
  bool self_signup = true;
  // The web origins the console is served from; empty: the settings' default.
  std::vector<std::string> console_origins;
  // Where browsers reach the stand-in, when not at this server's own address.
  std::string auth_url;
  std::filesystem::path font_dir = settings::bundled_font_folder();
  // Empty: this server's own stand-in for the phone provider.
  std::string phone_provider_url;
  // Empty: this server's own stand-in for the payment service.
  std::string payment_api_url;
  std::string speech_program = "espeak-ng";
  // Empty: the system's resolver.
  std::string dns_server;
  // Ask ZAVO's AI brain: empty address, no AI brain.
  std::string ai_url;
  std::string ai_model = "claude-sonnet-4-5";
  std::string ai_routing = "quick_first";
  // Whom push services can write to about this server's notifications; empty: help@zavo.one.
  std::string push_contact;
  bool help = false;
};

struct CommandLineProblem {
  std::string message;
};

// The arguments after the program's name. Development sign-in is refused on an address other
// than loopback, where anyone who can reach the server could sign in as a demo account.
std::variant<CommandLine, CommandLineProblem> parse_command_line(
    std::span<const std::string_view> arguments);

std::string usage_text();

}  // namespace zavo::app
