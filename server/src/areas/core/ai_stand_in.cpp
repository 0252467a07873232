/*
 * Answers a Messages API request with a reply in the model's shape, its text quoted from the facts
 * in the system text. A request passes the development check, the key check, the configured delay
 * and the configured failure before its body is looked at. The question itself does not shape the
 * answer: messages need only be a non-empty array.
 */
#include "areas/core/ai_stand_in.h"

#include <openssl/crypto.h>

#include <string>
#include <thread>

namespace zavo::areas::core {
namespace {

using http::Reply;
using http::StagedCall;
using nlohmann::json;

constexpr std::size_t kLinesQuoted = 2;

Reply service_error(int status, std::string_view type, std::string_view message) {
  Reply reply;
  reply.status = status;
  reply.body = {{"type", "error"}, {"error", {{"type", type}, {"message", message}}}};
  return reply;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, but needs equal lengths, so the
// sizes are compared first. An empty configured key matches nothing, not even an empty header.
bool same_key(std::string_view sent, std::string_view expected) {
  return sent.size() == expected.size() && !expected.empty() &&
         CRYPTO_memcmp(sent.data(), expected.data(), expected.size()) == 0;
}

// "From your ZAVO ONE data: " and the first lines after "Facts:".
std::string answer_from(std::string_view system) {
  constexpr std::string_view kFacts = "Facts:\n";
  const auto start = system.find(kFacts);
  if (start == std::string_view::npos) {
    return "I have no facts about this business.";
  }
  std::string_view rest = system.substr(start + kFacts.size());
  std::string answer = "From your ZAVO ONE data:";
  // For "Facts:\nOpen 9 to 5\nTrade: plumber\nThird" the answer is "From your ZAVO ONE data: Open
  // 9 to 5. Trade: plumber." With fewer lines than kLinesQuoted the loop ends early.
  for (std::size_t i = 0; i < kLinesQuoted && !rest.empty(); ++i) {
    const auto end = rest.find('\n');
    answer += " " + std::string(rest.substr(0, end)) + ".";
    // The last line may have no newline. Emptying `rest` then ends the loop; npos + 1 would wrap
    // to 0 and quote the same line again.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return answer;
}

Reply answer(StagedCall& call) {
  const auto& settings = call.app.settings;
  if (!settings.development_sign_in) {
    return Reply::fail(404, "There is nothing here.");
  }
  const auto key = call.request.header("x-api-key");
  if (!key || !same_key(*key, settings.core.api_key)) {
    return service_error(401, "authentication_error", "invalid x-api-key");
  }
  if (settings.core.stand_in_delay.count() > 0) {
    std::this_thread::sleep_for(settings.core.stand_in_delay);
  }
  if (settings.core.stand_in_fails) {
    return service_error(529, "overloaded_error", "Overloaded");
  }
  // A missing field becomes null, which fails the type checks below and gets the 400 reply.
  const json system = call.body.value("system", json());
  const json messages = call.body.value("messages", json());
  if (!system.is_string() || !messages.is_array() || messages.empty()) {
    return service_error(400, "invalid_request_error", "system and messages are required");
  }
  return Reply::ok({{"id", "msg_stand_in"},
                    {"type", "message"},
                    {"role", "assistant"},
                    {"model", call.body.value("model", json("stand-in"))},
                    {"content", json::array({{{"type", "text"},
                                              {"text", answer_from(system.get<std::string>())}}})},
                    {"stop_reason", "end_turn"}});
}

}  // namespace

http::StandIn ai_stand_in() {
  return {"The AI model", [](http::Router& router, const settings::ServerSettings&) {
            // ClaudeClient adds "/v1/messages" to its base URL, so with kAiStandInPath as the base
            // path it arrives at this route.
            router.post_staged(std::string(kAiStandInPath) + "/v1/messages", answer);
          }};
}

}  // namespace zavo::areas::core
