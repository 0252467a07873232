/*
 * Turns one payload into one POST to a push service and that service's answer into a Delivery. The
 * steps run in a fixed order: read the endpoint, encrypt, check the address, connect, sign, write,
 * read the status. The first step that fails ends the send, and its sentence becomes the problem.
 * One Deadline, started before any of them, bounds the lookup, the connection and both directions
 * of traffic together. Sending only reads the members and keeps its own state in locals.
 */
#include "webpush/push_sender.h"

#include <array>

#include "store/base64url.h"
#include "webpush/push_endpoint.h"
#include "webpush/vapid_token.h"
#include "website/address_guard.h"
#include "website/response_reader.h"
#include "website/web_connection.h"

namespace zavo::webpush {
namespace {

using Outcome = Delivery::Outcome;

// A push service says little in its answer's body; nothing past the head is read.
constexpr std::size_t kMaxAnswerBody = 64 * 1024;

Delivery failed(std::string problem) {
  return {Outcome::failed, std::move(problem)};
}

// The website reader's sentences speak of "that website"; the log names the push service.
Delivery failed_at(std::string_view host, std::string_view sentence) {
  return failed("Sending to the push service at " + std::string(host) + " failed. " +
                std::string(sentence));
}

// The caller appends the encrypted body straight after the closing blank line, so `body_size` must
// be that body's size and not the payload's.
std::string request_for(const website::WebAddress& address, std::string_view authorization,
                        std::chrono::seconds time_to_live, std::size_t body_size) {
  return "POST " + address.target + " HTTP/1.1\r\nHost: " + website::host_header(address) +
         "\r\nTTL: " + std::to_string(time_to_live.count()) +
         "\r\nUrgency: normal"
         "\r\nContent-Encoding: aes128gcm"
         "\r\nContent-Type: application/octet-stream"
         "\r\nContent-Length: " +
         std::to_string(body_size) + "\r\nAuthorization: " + std::string(authorization) +
         "\r\nConnection: close\r\n\r\n";
}

// The push service's answer as far as its status.
std::variant<int, std::string> read_status(website::WebConnection& connection,
                                           const website::Deadline& deadline) {
  using Progress = website::ResponseReader::Progress;
  website::ResponseReader reader(kMaxAnswerBody);
  std::array<char, 4096> buffer{};
  while (true) {
    auto received = connection.receive(buffer, deadline);
    if (auto* sentence = std::get_if<std::string>(&received)) {
      return std::move(*sentence);
    }
    // Only the first `size` bytes of the buffer belong to this round; the rest may be left from an
    // earlier one. Zero bytes mean the other side has ended the stream, which the reader is told
    // through take_end.
    const std::size_t size = std::get<website::WebConnection::Received>(received).size;
    auto progress = size == 0 ? reader.take_end() : reader.take({buffer.data(), size});
    if (auto* sentence = std::get_if<std::string>(&progress)) {
      return std::move(*sentence);
    }
    if (std::get<Progress>(progress) != Progress::more) {
      return reader.head().status;
    }
  }
}

// 201 is delivered, 410 is gone, and 429 or 500 fails with the number in the sentence. A redirect
// such as 301 fails too, as it isn't followed.
Delivery judge(int status, std::string_view host) {
  if (status >= 200 && status < 300) {
    return {Outcome::delivered, {}};
  }
  if (status == 404 || status == 410) {
    return {Outcome::gone, {}};
  }
  return failed("The push service at " + std::string(host) + " answered " + std::to_string(status) +
                ".");
}

}  // namespace

// `public_key_` is worked out from `key_`, since `key` has been moved from by then; this needs
// `key_` to stay declared before it.
PushSender::PushSender(P256Key key, settings::PushSettings settings)
    : key_(std::move(key)),
      settings_(std::move(settings)),
      public_key_(store::base64url_encode(key_.public_point())) {}

Delivery PushSender::send(const Subscription& subscription, std::string_view payload) const {
  const website::Deadline deadline(settings_.timeout);
  auto read = read_endpoint(subscription.endpoint, settings_);
  if (auto* sentence = std::get_if<std::string>(&read)) {
    return failed(std::move(*sentence));
  }
  const auto& address = std::get<website::WebAddress>(read);
  const auto body = encrypt_message(payload, subscription.keys);
  if (!body) {
    return failed("The message couldn't be encrypted for that subscription.");
  }
  // The guard takes a website's settings, so the push settings are put in that shape. The loopback
  // port must be carried over, or the guard would refuse a push service on this machine.
  const settings::WebsiteSettings guard{.timeout = settings_.timeout,
                                        .max_bytes = kMaxAnswerBody,
                                        .max_redirects = 0,
                                        .allow_loopback_port = settings_.allow_loopback_port};
  // The lookup gets what is left and not the full timeout: with 10 seconds allowed and 2 spent, it
  // may take 8.
  auto checked = website::check_address(address, guard,
                                        std::chrono::milliseconds(deadline.poll_milliseconds()));
  if (auto* sentence = std::get_if<std::string>(&checked)) {
    return failed_at(address.host, *sentence);
  }
  auto opened = website::WebConnection::open(std::get<website::CheckedAddress>(checked), deadline);
  if (auto* sentence = std::get_if<std::string>(&opened)) {
    return failed_at(address.host, *sentence);
  }
  auto& connection = std::get<website::WebConnection>(opened);
  // The token names the endpoint's origin as its audience, so it is made afresh for the service
  // this message goes to.
  const std::string authorization =
      vapid_authorization(key_, origin_of(address), settings_.contact, store::now());
  const std::string request =
      request_for(address, authorization, settings_.time_to_live, body->size()) + *body;
  if (auto failure = connection.send_all(request, deadline)) {
    return failed_at(address.host, *failure);
  }
  auto status = read_status(connection, deadline);
  if (auto* sentence = std::get_if<std::string>(&status)) {
    return failed_at(address.host, *sentence);
  }
  return judge(std::get<int>(status), address.host);
}

}  // namespace zavo::webpush
