// zavo-one and zavo-one --quit; anything else is refused with a sentence.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zavo::app {
namespace {

// Lets a test write its arguments as a braced list; the vector lives until the call returns.
std::variant<LaunchMode, core::Failure> read(std::vector<std::string_view> args) {
  return read_command_line(args);
}

TEST(CommandLine, NothingStartsTheShellAndQuitAsksTheRunningOne) {
  EXPECT_EQ(std::get<LaunchMode>(read({})), LaunchMode::kStartShell);
  EXPECT_EQ(std::get<LaunchMode>(read({"--quit"})), LaunchMode::kQuitRunningShell);
}

TEST(CommandLine, AnythingElseIsRefusedNamingTheOption) {
  // The text in named must appear somewhere in the refusal, whatever the wording around it.
  struct Case {
    std::vector<std::string_view> args;
    std::string_view named;
  };
  // Matching is exact: other capitals, an added value and a missing dash are all refused. A valid
  // option does not excuse what follows it, so a second --quit is refused, and with "--quit", "x"
  // it is the x that gets named. An empty argument is shown as a pair of quotes, since it would
  // otherwise be invisible.
  const Case kCases[] = {
      {{"--help"}, "--help"}, {{"-q"}, "-q"},
      {{"--QUIT"}, "--QUIT"}, {{"--quit=now"}, "--quit=now"},
      {{"quit"}, "quit"},     {{"--quit", "--quit"}, "--quit"},
      {{"--quit", "x"}, "x"}, {{"appshell://localhost/"}, "appshell://localhost/"},
      {{""}, "\"\""},
  };
  for (const Case& c : kCases) {
    const auto result = read(c.args);
    ASSERT_TRUE(std::holds_alternative<core::Failure>(result)) << c.named;
    const std::string& text = std::get<core::Failure>(result).text;
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    EXPECT_NE(text.find("zavo-one --quit"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace zavo::app
