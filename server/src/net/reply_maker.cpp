/*
 * Runs the handler and formats its response, falling back to a refusal when that fails. A refusal
 * goes through the application's writer first, then plain text with the extra fields, then plain
 * text alone. Refusals are formatted with a closing Connection header, so answer must report close
 * along with them.
 */
#include "net/reply_maker.h"

#include <optional>

#include "net/response_writer.h"

namespace zavo::net {

namespace {

Framing framing_for(const Request& request, bool close, BodyFraming body) {
  Framing framing;
  framing.body = body;
  framing.head_request = request.method == "HEAD";
  if (close) {
    framing.connection = ConnectionHeader::close;
  } else if (request.version == "HTTP/1.0") {
    framing.connection = ConnectionHeader::keep_alive;
  }
  return framing;
}

void add_fields(Response& response, const Headers& fields) {
  for (const auto& [name, value] : fields) {
    // A field here replaces one of the same name in the response, and of two alike in fields the
    // last wins.
    response.headers.set(name, value);
  }
}

std::string plain_refusal(Refusal refusal, const Headers& fields) {
  Response response;
  response.status = refusal.status;
  response.set_body(std::string(refusal.sentence), "text/plain; charset=utf-8");
  add_fields(response, fields);
  auto bytes = format_response(response, {false, ConnectionHeader::close});
  // Fields that cannot be sent are left out rather than lose the refusal.
  return bytes ? std::move(*bytes) : plain_refusal(refusal, {});
}

bool may_stream(int status) {
  return status >= 200 && status != 204 && status != 304;
}

BodyFraming body_framing(const Request& request, const Response& response) {
  if (!response.streamed()) {
    return BodyFraming::length;
  }
  return request.version == "HTTP/1.0" ? BodyFraming::until_close : BodyFraming::chunked;
}

}  // namespace

ReplyMaker::ReplyMaker(Handler handler, RefusalWriter refusal)
    : handler_(std::move(handler)), refusal_writer_(std::move(refusal)) {}

ReplyMaker::Reply ReplyMaker::answer(const Request& request) const {
  Response response;
  bool close = !request.keep_alive;
  std::optional<std::string> bytes;
  BodyFraming body = BodyFraming::length;
  try {
    handler_(request, response);
    body = body_framing(request, response);
    // Settled before formatting, because framing_for turns close into the Connection header. A
    // streamed reply to an HTTP/1.0 client that asked for keep-alive is until_close, so it still
    // closes.
    close = close || asks_to_close(response) || body == BodyFraming::until_close;
    // An informational status cannot be a final reply.
    if (response.status >= 200 && (!response.streamed() || may_stream(response.status))) {
      // Stays inside the try, so a throw while formatting also ends in the 500 below.
      bytes = format_response(response, framing_for(request, close, body));
    }
  } catch (...) {
    bytes.reset();  // answered below like any other reply that could not be made
  }
  if (!bytes) {
    return {refusal(refusals::server_fault), true, {}, false};
  }
  // The handler's stream source isn't passed on for HEAD; it is destroyed with response on return.
  if (body == BodyFraming::length || request.method == "HEAD") {
    return {std::move(*bytes), close, {}, false};
  }
  return {std::move(*bytes), close, std::move(response.stream_source),
          body == BodyFraming::chunked};
}

std::string ReplyMaker::refusal(Refusal refusal, const Headers& fields) const {
  if (!refusal_writer_) {
    return plain_refusal(refusal, fields);
  }
  Response response;
  response.status = refusal.status;
  try {
    refusal_writer_(refusal.status, refusal.sentence, response);
  } catch (...) {
    return plain_refusal(refusal, fields);
  }
  // Added after the writer has run, so these fields override its own.
  add_fields(response, fields);
  auto bytes = format_response(response, {false, ConnectionHeader::close});
  // The fallback drops the writer's body and headers but tries the extra fields once more.
  return bytes ? std::move(*bytes) : plain_refusal(refusal, fields);
}

}  // namespace zavo::net
