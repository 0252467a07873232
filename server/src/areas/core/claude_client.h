#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <variant>

namespace zavo::areas::core {

// Why the model gave no answer to use. None carries the service's words: its replies are not
// shown to people and never reach the log.
enum class AiProblem {
  refused,      // the key was not accepted
  unreachable,  // no answer in time
  unexpected,   // an answer this client cannot read, or no text in it
};

using AiResult = std::variant<std::string, AiProblem>;

// A hosted model's Messages API (POST {base_url}/v1/messages, the 2023-06-01 version), one
// question at a time, waiting at most `timeout` for each step of the exchange.
class ClaudeClient {
 public:
  ClaudeClient(std::string base_url, std::string key, std::string model,
               std::chrono::milliseconds timeout);
  ClaudeClient(const ClaudeClient&) = delete;
  ClaudeClient& operator=(const ClaudeClient&) = delete;
  ~ClaudeClient();

  // The model's text answer to `question`, told `system` first.
  AiResult ask(std::string_view system, std::string_view question) const;

 private:
  std::string base_url_;
  std::string key_;
  std::string model_;
  std::chrono::milliseconds timeout_;
};

}  // namespace zavo::areas::core
