/*
 * Looks for a media type in an Accept field, and writes a streamed call's answer to its sink in
 * the form `lines_` fixes.
 */
#include "http/streamed_reply.h"

#include "http/reply.h"
#include "net/message.h"
#include "net/text.h"

namespace zavo::http {

bool accepts_media(std::optional<std::string_view> accept, std::string_view media) {
  if (!accept) {
    return false;
  }
  std::string_view rest = *accept;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const auto range = rest.substr(0, comma);
    // Without a comma the rest must become empty: npos + 1 wraps to 0 and would repeat the same
    // text forever.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (net::equals_ignoring_case(net::text::trim_whitespace(range.substr(0, range.find(';'))),
                                  media)) {
      return true;
    }
  }
  return false;
}

bool StreamedReply::send(const nlohmann::json& piece) const {
  // The piece is dropped, but the producer still learns whether the caller is gone.
  if (!lines_) {
    return !sink_.gone();
  }
  return sink_.push(json_text(piece) + "\n");
}

void StreamedReply::finish(const nlohmann::json& result) const {
  sink_.push(lines_ ? json_text(result) + "\n" : json_text(result));
  sink_.finish();
}

}  // namespace zavo::http
