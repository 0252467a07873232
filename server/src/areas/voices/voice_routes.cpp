#include "areas/voices/voice_routes.h"

#include <variant>

#include "areas/products/quen_business.h"
#include "areas/voices/byte_range.h"
#include "areas/voices/voice_catalogue.h"
#include "areas/voices/voice_sample.h"
#include "http/own_base_url.h"

namespace zavo::areas::voices {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

constexpr std::string_view kSamplePath = "/voice-samples/";
Reply list_voices(Call& call) {
  if (auto refusal = products::refuse_unless_own_quen_business(call, call.path_part(1))) {
    return *refusal;
  }
  // The address the console reached this server at: the browser fetches the samples itself.
  const std::string base = http::own_base_url(call.request.header("Host").value_or(""),
                                              call.request.local_address, call.request.local_port) +
                           std::string(kSamplePath);
  json voices = json::array();
  for (const auto& voice : voice_catalogue()) {
    voices.push_back({{"voice_id", voice.id},
                      {"name", voice.name},
                      {"accent", voice.accent},
                      {"gender", voice.gender},
                      {"preview_url", base + std::string(voice.id) + ".wav"}});
  }
  return Reply::ok({{"voices", std::move(voices)}});
}

// A sample is the same fixed sentence for everyone, so any cache may keep it.
Reply sample_reply(int status, std::string content,
                   std::vector<std::pair<std::string, std::string>> headers) {
  headers.emplace_back("Cache-Control", "public, max-age=86400");
  headers.emplace_back("X-Content-Type-Options", "nosniff");
  headers.emplace_back("Accept-Ranges", "bytes");
  return {status, json::object(), true, {}, http::Bytes{std::move(content), "audio/wav", headers}};
}

// Media elements ask for a sample a stretch at a time, with a Range header.
Reply show_sample(Call& call) {
  const auto voice = find_voice(call.path_part(1));
  if (!voice) {
    return Reply::fail(404, "There is no such voice.");
  }
  auto sample = voice_sample(call.app.settings.phone, *voice);
  if (!sample) {
    return Reply::fail(503, "Voice samples aren't available on this server.");
  }
  const std::string size = std::to_string(sample->size());
  const auto range = requested_range(call.request.header("Range"), sample->size());
  if (std::holds_alternative<NotSatisfiable>(range)) {
    return sample_reply(416, {}, {{"Content-Range", "bytes */" + size}});
  }
  if (const auto* slice = std::get_if<ByteRange>(&range)) {
    return sample_reply(206, sample->substr(slice->first, slice->last - slice->first + 1),
                        {{"Content-Range", "bytes " + std::to_string(slice->first) + "-" +
                                               std::to_string(slice->last) + "/" + size}});
  }
  return sample_reply(200, std::move(*sample), {});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get(std::string("/v1/products/quen/businesses/") + http::kId + "/voices", Access::member,
             list_voices);
  // No sign-in: a sample is a fixed sentence and holds nothing of any business.
  router.get(std::string(kSamplePath) + "([a-z0-9_-]{1,40})\\.wav", Access::open, show_sample);
}

}  // namespace zavo::areas::voices
