#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "net/stream.h"

namespace zavo::http {

// The media type of the API's streams: one JSON object per line.
inline constexpr std::string_view kJsonLines = "application/x-ndjson";

// Whether an Accept field asks for `media` by name ("type/subtype", parameters and case aside).
bool accepts_media(std::optional<std::string_view> accept, std::string_view media);

// Where a streamed call's answer goes: cheap to copy and usable from any thread, long after its
// handler has returned. A caller who asked for JSON lines gets each piece as a line as it is sent
// and the final object as the last line; any other caller gets the final object alone, as a plain
// JSON reply.
class StreamedReply {
 public:
  StreamedReply(net::StreamSink sink, bool lines) : sink_(std::move(sink)), lines_(lines) {}

  // One piece of progress. False once the caller is gone, so the producer may stop early; its
  // work may as well go on, since nothing it sends can fail.
  bool send(const nlohmann::json& piece) const;
  // The final object; nothing sent after it is delivered.
  void finish(const nlohmann::json& result) const;
  bool gone() const { return sink_.gone(); }
  bool sends_lines() const { return lines_; }

 private:
  net::StreamSink sink_;
  bool lines_;
};

}  // namespace zavo::http
