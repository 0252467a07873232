/*
 * Checks the JSON a browser sends and turns it into a SubscriptionForm, or into a refusing reply
 * at the first problem. read_subscription_form goes through endpoint, keys and kinds in that order
 * and passes a helper's refusal straight on. read_endpoint_field also stands on its own for
 * requests that only name an existing subscription.
 */
#include "areas/push/subscription_form.h"

#include "http/json_body.h"
#include "store/base64url.h"
#include "webpush/push_endpoint.h"

namespace zavo::areas::push {
namespace {

using http::Reply;
using nlohmann::json;

// A browser's key as base64url, padded or not.
std::optional<std::string> key_bytes(const json& keys, const char* name) {
  if (!keys.contains(name) || !keys[name].is_string()) {
    return std::nullopt;
  }
  std::string_view text = keys[name].get_ref<const std::string&>();
  // A 16-byte secret may come as 22 characters or as 24 ending in "=="; both reach the decoder as
  // the same 22.
  while (text.ends_with('=')) {
    text.remove_suffix(1);
  }
  return store::base64url_decode(text);
}

std::variant<std::vector<PushKind>, Reply> read_kinds(const json& body) {
  // Missing or null means both kinds, while an empty list is accepted as none. Repeats stay in the
  // vector; kinds_json drops them when storing.
  if (!body.contains("kinds") || body["kinds"].is_null()) {
    return std::vector<PushKind>{PushKind::approvals, PushKind::callbacks};
  }
  const json& names = body["kinds"];
  if (!names.is_array()) {
    return Reply::fail(400, "Kinds must be a list, such as [\"approvals\", \"callbacks\"].");
  }
  std::vector<PushKind> kinds;
  for (const json& name : names) {
    const auto kind = name.is_string() ? parse_kind(name.get<std::string>()) : std::nullopt;
    if (!kind) {
      return Reply::fail(400, "Phone notifications come only for approvals and callbacks.");
    }
    kinds.push_back(*kind);
  }
  return kinds;
}

}  // namespace

std::variant<SubscriptionForm, Reply> read_subscription_form(
    const json& body, const settings::PushSettings& settings) {
  auto endpoint = read_endpoint_field(body);
  if (auto* refusal = std::get_if<Reply>(&endpoint)) {
    return *refusal;
  }
  // Only the refusal is used from this result; the form keeps the endpoint text as sent, which is
  // what later lookups compare with.
  auto address = webpush::read_endpoint(std::get<std::string>(endpoint), settings);
  if (auto* sentence = std::get_if<std::string>(&address)) {
    return Reply::fail(400, *sentence);
  }
  const json keys = body.value("keys", json());
  if (!keys.is_object()) {
    return Reply::fail(400, "The subscription needs its keys, p256dh and auth.");
  }
  const auto p256dh = key_bytes(keys, "p256dh");
  if (!p256dh || !webpush::is_public_point(*p256dh)) {
    return Reply::fail(400, "The subscription's p256dh key isn't a P-256 public key.");
  }
  const auto auth = key_bytes(keys, "auth");
  // The sentence spells out 16, so it has to change along with kAuthSecretBytes.
  if (!auth || auth->size() != webpush::kAuthSecretBytes) {
    return Reply::fail(400, "The subscription's auth secret must be 16 bytes in base64url.");
  }
  auto kinds = read_kinds(body);
  if (auto* refusal = std::get_if<Reply>(&kinds)) {
    return *refusal;
  }
  return SubscriptionForm{{std::move(std::get<std::string>(endpoint)), {*p256dh, *auth}},
                          std::move(std::get<std::vector<PushKind>>(kinds))};
}

// Doesn't apply the push settings, so a stored endpoint can still be turned off if they stop
// accepting it.
std::variant<std::string, Reply> read_endpoint_field(const json& body) {
  http::BodyFields fields(body);
  const auto endpoint = fields.text("endpoint");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (!endpoint || endpoint->empty()) {
    return Reply::fail(400, "The subscription needs its push address (endpoint).");
  }
  if (endpoint->size() > webpush::kMaxEndpointLength) {
    return Reply::fail(400, "That push address is too long.");
  }
  return *endpoint;
}

}  // namespace zavo::areas::push
