/*
 * Sends one system text and one question to a hosted model and turns the outcome into either its
 * text or an AiProblem. The exchange is judged in order: whether a response came at all, then its
 * status, then whether its body holds text that can be used. The client keeps no state between
 * questions, so a question carries nothing of the ones before it.
 */
#include "areas/core/claude_client.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "http/service_url.h"
#include "store/outside_json.h"

namespace zavo::areas::core {
namespace {

using nlohmann::json;

constexpr int kMaxTokens = 800;
// An answer here is a few kilobytes; a larger one is not read to its end.
constexpr std::size_t kMaxReplyBytes = 1 << 20;

// Joins the text blocks in order and skips blocks of other types. Unreadable JSON, a refusal and a
// reply of nothing but white space give no text, which ask reports as unexpected.
std::optional<std::string> text_of_reply(const std::string& body) {
  const auto reply = store::parse_outside_json(body);
  if (!reply.is_object() || !reply.contains("content") || !reply["content"].is_array() ||
      reply.value("stop_reason", json()) == "refusal") {
    return std::nullopt;
  }
  std::string text;
  for (const auto& block : reply["content"]) {
    if (block.is_object() && block.value("type", "") == "text" && block.contains("text") &&
        block["text"].is_string()) {
      text += block["text"].get<std::string>();
    }
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

ClaudeClient::ClaudeClient(std::string base_url, std::string key, std::string model,
                           std::chrono::milliseconds timeout)
    : base_url_(std::move(base_url)),
      key_(std::move(key)),
      model_(std::move(model)),
      timeout_(timeout) {}

ClaudeClient::~ClaudeClient() {
  // Overwrites this object's copy of the key before its memory is freed. A plain memset here could
  // be optimised away, as nothing reads the key afterwards.
  OPENSSL_cleanse(key_.data(), key_.size());
}

AiResult ClaudeClient::ask(std::string_view system, std::string_view question) const {
  const auto url = http::split_service_url(base_url_);
  httplib::Client client(url.origin);
  client.set_connection_timeout(timeout_);
  client.set_read_timeout(timeout_);
  client.set_write_timeout(timeout_);
  // A redirect is not followed, so the key and the business's facts are not sent on to another
  // address. Its 3xx status ends as unexpected.
  client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  client.enable_server_certificate_verification(true);
#endif
  const json body = {{"model", model_},
                     {"max_tokens", kMaxTokens},
                     {"system", system},
                     {"messages", json::array({{{"role", "user"}, {"content", question}}})}};

  httplib::Request request;
  request.method = "POST";
  request.path = url.path + "/v1/messages";
  request.headers.emplace("x-api-key", key_);
  request.headers.emplace("anthropic-version", "2023-06-01");
  request.headers.emplace("content-type", "application/json");
  // Bytes that are not valid UTF-8 are replaced in the output; with the default handler dump would
  // throw on them.
  request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string reply;
  request.content_receiver = [&reply](const char* data, std::size_t length, std::uint64_t,
                                      std::uint64_t) {
    // The size is checked before appending, so `reply` stays within kMaxReplyBytes. Returning
    // false cancels the transfer, which leaves no result and makes ask report unreachable.
    if (reply.size() + length > kMaxReplyBytes) {
      return false;
    }
    reply.append(data, length);
    return true;
  };
  const auto result = client.send(request);
  if (!result) {
    return AiProblem::unreachable;
  }
  if (result->status == 401 || result->status == 403) {
    return AiProblem::refused;
  }
  if (result->status < 200 || result->status > 299) {
    return AiProblem::unexpected;
  }
  auto text = text_of_reply(reply);
  if (!text) {
    return AiProblem::unexpected;
  }
  return std::move(*text);
}

}  // namespace zavo::areas::core
