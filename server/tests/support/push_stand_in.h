#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace zavo::testing {

// The browser's side of an encrypted push message (RFC 8291 with RFC 8188's aes128gcm): the
// plaintext, or nothing when the body doesn't decrypt with the subscription's private key (32
// bytes), its public key (65 bytes, uncompressed) and its authentication secret. Written apart from
// the server's encryption, as a browser's own code would be.
std::optional<std::string> decrypt_push_message(std::string_view body, std::string_view private_key,
                                                std::string_view public_key, std::string_view auth);

// What a push service learns from a message's Authorization header (RFC 8292).
struct VapidToken {
  nlohmann::json claims;
  // The server's public key from "k=", base64url.
  std::string public_key;
};
// Checks the header as a push service at `origin` does: "vapid t=<JWT>, k=<key>", the JWT's
// header {"typ":"JWT","alg":"ES256"}, its ES256 signature under k, "aud" naming `origin`, "exp"
// after `now` and at most 24 hours on, and a mailto: or https "sub". A sentence when it fails.
std::variant<VapidToken, std::string> check_vapid(std::string_view authorization,
                                                  std::string_view origin,
                                                  std::chrono::system_clock::time_point now);

// A push service on a free port of 127.0.0.1, in a thread of its own: it makes subscriptions as a
// browser would (a P-256 key pair and an authentication secret each, at /push/<id>), and for each
// POST to one it checks the VAPID token, the content coding and the encryption, and keeps what it
// read. It stops and joins when it goes out of scope.
class PushStandIn {
 public:
  // What a browser's PushSubscription.toJSON() gives, keys in base64url.
  struct Subscriber {
    std::string endpoint;
    std::string p256dh;
    std::string auth;
  };
  struct Message {
    std::string endpoint;
    // Empty when everything checked out; then `plaintext` is what was sent.
    std::string problem;
    std::string plaintext;
    nlohmann::json claims;
    std::string vapid_key;
    std::map<std::string, std::string> headers;  // names in lower case
  };

  PushStandIn();
  PushStandIn(const PushStandIn&) = delete;
  PushStandIn& operator=(const PushStandIn&) = delete;
  ~PushStandIn();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>": the audience its tokens must name.
  std::string origin() const;

  Subscriber subscribe();
  // From now on every POST to the subscriber's endpoint is answered with `status` (404 or 410:
  // the subscription is gone) and kept as received.
  void answer_with(const std::string& endpoint, int status);

  // Every message to the endpoint so far, oldest first.
  std::vector<Message> messages_for(const std::string& endpoint) const;
  // Waits until at least `count` messages reached the endpoint, or 10 seconds pass.
  std::vector<Message> wait_for(const std::string& endpoint, std::size_t count) const;

 private:
  struct Keys {
    std::string private_key;
    std::string public_key;
    std::string auth;
    std::optional<int> status;
  };

  void receive(const httplib::Request& request, httplib::Response& response);

  httplib::Server server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, Keys> subscribers_;  // by endpoint
  std::vector<Message> messages_;
  std::thread thread_;
};

}  // namespace zavo::testing
