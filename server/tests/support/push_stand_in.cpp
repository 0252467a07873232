/*
 * Plays both the push service and the browser for a test: it hands out subscriptions with real
 * keys, then takes POSTs over loopback HTTP and judges them. subscribe() stores a key set by
 * endpoint; receive() looks it up, checks the token with check_vapid(), opens the body with
 * decrypt_push_message(), and files the outcome as a message whether it passed or not. Request
 * handlers and the test share subscribers and messages under one mutex, and a condition variable
 * wakes wait_for() as messages arrive. The two checkers keep no state and can be called by
 * themselves.
 */
#include "support/push_stand_in.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "store/base64url.h"

namespace zavo::testing {
namespace {

using store::base64url_decode;
using store::base64url_encode;

// These deleters let unique_ptr free the OpenSSL handles on early returns too.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, ContextFree>;

// No copy is made and no closing zero is promised: the pointer lasts as long as the text behind
// the view, and its length must be passed along separately.
const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Gives the raw 32 bytes, not hex. They may contain zeros, so the result is built from pointer and
// size.
std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes(data), data.size(), out,
       &size);
  return {reinterpret_cast<const char*>(out), size};
}

// A key from the EC parameters given (public only, or the pair).
Pkey ec_key(std::string_view public_key, std::string_view private_key) {
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(),
                                                                          OSSL_PARAM_BLD_free);
  // Null without a private key, which skips the private parameter and picks the public-only import
  // below.
  std::unique_ptr<BIGNUM, decltype(&BN_free)> scalar(
      private_key.empty()
          ? nullptr
          : BN_bin2bn(bytes(private_key), static_cast<int>(private_key.size()), nullptr),
      BN_free);
  OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "P-256", 0);
  OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, public_key.data(),
                                   public_key.size());
  if (scalar) {
    OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar.get());
  }
  // The builder keeps pointers to what was pushed until this call copies it, so the scalar and
  // both views must live until here.
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(
      OSSL_PARAM_BLD_to_param(builder.get()), OSSL_PARAM_free);
  PkeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* key = nullptr;
  // Bytes that OpenSSL refuses as a point on the curve end as a null key, which callers test for
  // before use.
  if (!params || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &key, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                        params.get()) != 1) {
    return nullptr;
  }
  return Pkey(key);
}

// Derives the shared secret, asking first without a buffer for its size and then filling it.
// Either side reaches the same secret from its own private key and the other's public one, so the
// receiver can do without the sender's private key.
std::optional<std::string> ecdh(EVP_PKEY* own, EVP_PKEY* peer) {
  PkeyContext context(EVP_PKEY_CTX_new(own, nullptr));
  std::size_t size = 0;
  if (EVP_PKEY_derive_init(context.get()) != 1 ||
      EVP_PKEY_derive_set_peer(context.get(), peer) != 1 ||
      EVP_PKEY_derive(context.get(), nullptr, &size) != 1) {
    return std::nullopt;
  }
  std::string secret(size, '\0');
  if (EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &size) != 1) {
    return std::nullopt;
  }
  return secret;
}

// `sealed` is the cipher text with its 16-byte tag at the end. The key must have 16 bytes and the
// nonce 12, since OpenSSL gets bare pointers and reads that many.
std::optional<std::string> aes_128_gcm_open(std::string_view key, std::string_view nonce,
                                            std::string_view sealed) {
  constexpr std::size_t kTag = 16;
  if (sealed.size() < kTag) {
    return std::nullopt;
  }
  const std::string_view cipher_text = sealed.substr(0, sealed.size() - kTag);
  // A copy, because the control call that sets the tag takes a pointer to non-const.
  std::string tag(sealed.substr(cipher_text.size()));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                         EVP_CIPHER_CTX_free);
  std::string plain(cipher_text.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int length = 0;
  // The final call is the one that compares the tag, so the tag must be set before it. Until it
  // succeeds the decrypted bytes are unproven, and a changed body or wrong key returns nothing.
  if (EVP_DecryptInit_ex(cipher.get(), EVP_aes_128_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(cipher.get(), out, &length, bytes(cipher_text),
                        static_cast<int>(cipher_text.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(cipher.get(), out + length, &length) != 1) {
    return std::nullopt;
  }
  return plain;
}

// Strips spaces at both ends, but not tabs. For " k=abc " the first kept index is 1 and the last
// 5, so 5 - 1 + 1 = 5 characters remain.
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// ES256's r||s as the DER that OpenSSL checks.
std::optional<std::string> der_signature(std::string_view raw) {
  // r and s take 32 bytes each, so any other length can't be split.
  if (raw.size() != 64) {
    return std::nullopt;
  }
  ECDSA_SIG* signature = ECDSA_SIG_new();
  // The signature takes ownership of both numbers, so freeing it frees them too.
  ECDSA_SIG_set0(signature, BN_bin2bn(bytes(raw), 32, nullptr),
                 BN_bin2bn(bytes(raw) + 32, 32, nullptr));
  // Starting from null makes i2d allocate the buffer, which is then ours to free with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  const int size = i2d_ECDSA_SIG(signature, &der);
  ECDSA_SIG_free(signature);
  if (size <= 0) {
    return std::nullopt;
  }
  std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return out;
}

// False for a key that won't load or a signature of the wrong length, as well as for a mismatch.
bool es256_verifies(std::string_view public_key, std::string_view message,
                    std::string_view raw_signature) {
  const Pkey key = ec_key(public_key, {});
  const auto der = der_signature(raw_signature);
  if (!key || !der) {
    return false;
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Compared with 1 exactly, since OpenSSL may report an error as a negative number, which would
  // otherwise count as true.
  return EVP_DigestVerifyInit(digest.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
         EVP_DigestVerify(digest.get(), bytes(*der), der->size(), bytes(message), message.size()) ==
             1;
}

std::string lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

// Splits the body, agrees on a secret with the sender's key, derives the content key and nonce
// from it, and opens the single record. Each failure gives nothing, without telling which step it
// was.
std::optional<std::string> decrypt_push_message(std::string_view body, std::string_view private_key,
                                                std::string_view public_key,
                                                std::string_view auth) {
  // salt (16) | record size (4) | key id length (1) | key id | one record
  if (body.size() < 21) {
    return std::nullopt;
  }
  const std::string_view salt = body.substr(0, 16);
  const auto* header = bytes(body);
  // High byte first: 0, 0, 16, 0 gives 4096. Each byte is widened before the shift so that a large
  // top byte can't run into an int's sign.
  const std::uint32_t record_size = std::uint32_t{header[16]} << 24 |
                                    std::uint32_t{header[17]} << 16 |
                                    std::uint32_t{header[18]} << 8 | std::uint32_t{header[19]};
  const std::size_t id_length = header[20];
  // The key id's length is known only now; this second check keeps both cuts below within the
  // body.
  if (body.size() < 21 + id_length) {
    return std::nullopt;
  }
  const std::string_view sender_public = body.substr(21, id_length);
  const std::string_view record = body.substr(21 + id_length);
  // 18 leaves room for the 16-byte tag, the delimiter and one byte of content. A record longer
  // than the stated size would mean a second one, which isn't read here.
  if (record_size < 18 || record.size() > record_size) {
    return std::nullopt;
  }
  const Pkey own = ec_key(public_key, private_key);
  // The key id is the sender's public key itself, so there is nothing to look up.
  const Pkey sender = ec_key(sender_public, {});
  if (!own || !sender) {
    return std::nullopt;
  }
  const auto shared = ecdh(own.get(), sender.get());
  if (!shared) {
    return std::nullopt;
  }
  // RFC 8291 section 3.4, each HKDF step written out as HMACs.
  const std::string key_info = std::string("WebPush: info", 14) + std::string(public_key) +
                               std::string(sender_public) + '\x01';
  // The inner HMAC extracts with the authentication secret as key, the outer expands with
  // key_info. The receiver's public key stands before the sender's there; the other order would
  // give a different key.
  const std::string input_key = hmac_sha256(hmac_sha256(auth, *shared), key_info);
  const std::string pseudo_random_key = hmac_sha256(salt, input_key);
  // The length 28 takes in the literal's closing zero, which belongs to the info: 27 characters
  // and the zero. One HMAC gives 32 bytes, so a single round, numbered 0x01, covers the 16 that
  // AES-128 needs.
  const std::string content_key =
      hmac_sha256(pseudo_random_key, std::string("Content-Encoding: aes128gcm", 28) + '\x01')
          .substr(0, 16);
  // Used as it is, because a record's sequence number is xored into the nonce and the first
  // record's is 0.
  const std::string nonce =
      hmac_sha256(pseudo_random_key, std::string("Content-Encoding: nonce", 24) + '\x01')
          .substr(0, 12);
  auto plain = aes_128_gcm_open(content_key, nonce, record);
  if (!plain) {
    return std::nullopt;
  }
  // Padding is zeros after the delimiter; the only record is the last one, delimited by 0x02.
  const auto end = plain->find_last_not_of('\0');
  // An empty or all-zero plaintext has no delimiter and is refused. With "hi", 0x02, 0, 0 `end` is
  // 2, and the resize below leaves "hi"; zeros that belong to the message stand before the
  // delimiter and stay.
  if (end == std::string::npos || (*plain)[end] != '\x02') {
    return std::nullopt;
  }
  plain->resize(end);
  return plain;
}

// Returns the sentence of the first check that fails. The claims are parsed only once the
// signature holds, and `now` is a parameter so that a caller can choose the time.
std::variant<VapidToken, std::string> check_vapid(std::string_view authorization,
                                                  std::string_view origin,
                                                  std::chrono::system_clock::time_point now) {
  if (!authorization.starts_with("vapid ")) {
    return std::string("the Authorization scheme isn't vapid");
  }
  std::string token;
  std::string key;
  std::string_view rest = authorization.substr(6);
  while (!rest.empty()) {
    // Without a comma find() gives npos, which the two min() calls cap to what is left. "t=a, k=b"
    // yields "t=a" and then "k=b"; the order is free, unknown fields are passed over, and the last
    // of a repeated field counts.
    const auto comma = std::min(rest.find(','), rest.size());
    const std::string field = trim(rest.substr(0, comma));
    rest.remove_prefix(std::min(comma + 1, rest.size()));
    if (field.starts_with("t=")) {
      token = field.substr(2);
    } else if (field.starts_with("k=")) {
      key = field.substr(2);
    }
  }
  const auto first_dot = token.find('.');
  // With no first dot, npos + 1 wraps to 0 and this searches from the start; the test below
  // refuses such a token anyway.
  const auto second_dot = token.find('.', first_dot + 1);
  if (token.empty() || key.empty() || first_dot == std::string::npos ||
      second_dot == std::string::npos) {
    return std::string("the header has no token or no key");
  }
  const auto header_text = base64url_decode(token.substr(0, first_dot));
  const auto claims_text =
      base64url_decode(token.substr(first_dot + 1, second_dot - first_dot - 1));
  const auto signature = base64url_decode(token.substr(second_dot + 1));
  const auto public_key = base64url_decode(key);
  if (!header_text || !claims_text || !signature || !public_key) {
    return std::string("the token or key isn't base64url");
  }
  const auto header = nlohmann::json::parse(*header_text, nullptr, false);
  // Compared as a whole: the order of members doesn't matter, but an additional one fails.
  if (header != nlohmann::json{{"typ", "JWT"}, {"alg", "ES256"}}) {
    return std::string("the token's header isn't an ES256 JWT's");
  }
  // The signature covers the encoded text up to the second dot as it arrived, not the decoded
  // JSON.
  if (!es256_verifies(*public_key, std::string_view(token).substr(0, second_dot), *signature)) {
    return std::string("the token's signature doesn't verify with k");
  }
  const auto claims = nlohmann::json::parse(*claims_text, nullptr, false);
  // The object test must come first, because value() throws on other kinds of JSON.
  if (!claims.is_object() || claims.value("aud", "") != origin) {
    return std::string("the token isn't for this push service");
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
  // In whole seconds since the epoch: an expiry equal to now is already too late, while one
  // exactly 86400 seconds ahead still passes.
  if (!claims.contains("exp") || !claims["exp"].is_number_integer() ||
      claims["exp"].get<long long>() <= seconds.count() ||
      claims["exp"].get<long long>() > seconds.count() + 24 * 60 * 60) {
    return std::string("the token's expiry isn't within the next 24 hours");
  }
  const std::string subject = claims.value("sub", "");
  if (!subject.starts_with("mailto:") && !subject.starts_with("https://")) {
    return std::string("the token names no contact");
  }
  return VapidToken{claims, key};
}

PushStandIn::PushStandIn() {
  // A path outside this pattern doesn't reach receive(), so it leaves no message.
  server_.Post(R"(/push/([A-Za-z0-9_-]+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 receive(request, response);
               });
  // Bound before the thread starts, so the port, and with it origin(), is settled when the
  // constructor returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    throw std::runtime_error("the push stand-in cannot bind a loopback port");
  }
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // A stop before the server runs is lost, and the join would hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the push stand-in did not start listening");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

PushStandIn::~PushStandIn() {
  // This makes listen_after_bind() return; the join then waits for the thread before the members
  // it uses are destroyed.
  server_.stop();
  thread_.join();
}

std::string PushStandIn::origin() const {
  // No closing slash: receive() adds the request's path to this and must get the very endpoint
  // that subscribe() stored.
  return "http://127.0.0.1:" + std::to_string(port_);
}

PushStandIn::Subscriber PushStandIn::subscribe() {
  static std::atomic<int> made{0};
  const Pkey key(EVP_EC_gen("P-256"));
  // An uncompressed point: one format byte and two coordinates of 32 bytes.
  std::string public_key(65, '\0');
  std::size_t size = 0;
  // OpenSSL allocates this number, so it is freed both on failure and on success; BN_free accepts
  // the null left by an earlier failure.
  BIGNUM* scalar = nullptr;
  // The scalar is padded to this width, since one that happens to be small would otherwise come
  // out shorter than 32 bytes.
  std::string private_key(32, '\0');
  std::string auth(16, '\0');
  if (!key ||
      EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY,
                                      reinterpret_cast<unsigned char*>(public_key.data()),
                                      public_key.size(), &size) != 1 ||
      EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &scalar) != 1 ||
      BN_bn2binpad(scalar, reinterpret_cast<unsigned char*>(private_key.data()), 32) != 32 ||
      RAND_bytes(reinterpret_cast<unsigned char*>(auth.data()), 16) != 1) {
    BN_free(scalar);
    throw std::runtime_error("the push stand-in cannot make a subscription's keys");
  }
  BN_free(scalar);
  const std::string endpoint = origin() + "/push/sub" + std::to_string(++made);
  const std::lock_guard lock(mutex_);
  // The raw keys stay here for receive(), while the caller gets the public key and the secret in
  // base64url. An empty status means that messages are checked.
  subscribers_[endpoint] = {private_key, public_key, auth, std::nullopt};
  return {endpoint, base64url_encode(public_key), base64url_encode(auth)};
}

void PushStandIn::answer_with(const std::string& endpoint, int status) {
  const std::lock_guard lock(mutex_);
  // at() throws for an endpoint that subscribe() didn't hand out here.
  subscribers_.at(endpoint).status = status;
}

void PushStandIn::receive(const httplib::Request& request, httplib::Response& response) {
  Message message{origin() + request.path, {}, {}, {}, {}, {}};
  // A header that the request lacks gets no entry, so a test can tell it from an empty one.
  for (const char* name : {"ttl", "urgency", "content-type", "content-encoding"}) {
    if (request.has_header(name)) {
      message.headers[name] = request.get_header_value(name);
    }
  }
  // Held through the checks, so answer_with() can't change the subscriber midway and messages are
  // filed one at a time.
  std::unique_lock lock(mutex_);
  const auto subscriber = subscribers_.find(message.endpoint);
  int status = 201;
  if (subscriber == subscribers_.end()) {
    status = 404;
    message.problem = "no such subscription";
  } else if (subscriber->second.status) {
    // The test's answer goes ahead of the checks, so such a message is kept with no problem,
    // claims or plaintext.
    status = *subscriber->second.status;
  } else if (auto checked = check_vapid(request.get_header_value("Authorization"), origin(),
                                        std::chrono::system_clock::now());
             std::holds_alternative<std::string>(checked)) {
    status = 401;
    message.problem = std::get<std::string>(checked);
  } else if (lower(request.get_header_value("Content-Encoding")) != "aes128gcm") {
    status = 400;
    message.problem = "the content coding isn't aes128gcm";
    // `checked` is still in scope from the condition above, and once past that branch it holds a
    // token.
    message.claims = std::get<VapidToken>(checked).claims;
  } else {
    message.claims = std::get<VapidToken>(checked).claims;
    message.vapid_key = std::get<VapidToken>(checked).public_key;
    const auto& keys = subscriber->second;
    auto plain = decrypt_push_message(request.body, keys.private_key, keys.public_key, keys.auth);
    if (plain) {
      message.plaintext = std::move(*plain);
    } else {
      status = 400;
      message.problem = "the body doesn't decrypt";
    }
  }
  // Refused messages are kept too. Filing comes before the response is sent, so a sender that has
  // its answer can count on the message being there.
  messages_.push_back(std::move(message));
  // Released before the notify, so a woken waiter can take the mutex at once.
  lock.unlock();
  arrived_.notify_all();
  response.status = status;
}

// Returns copies, which the caller can read without the lock while more messages arrive.
std::vector<PushStandIn::Message> PushStandIn::messages_for(const std::string& endpoint) const {
  const std::lock_guard lock(mutex_);
  std::vector<Message> found;
  for (const auto& message : messages_) {
    if (message.endpoint == endpoint) {
      found.push_back(message);
    }
  }
  return found;
}

std::vector<PushStandIn::Message> PushStandIn::wait_for(const std::string& endpoint,
                                                        std::size_t count) const {
  // The condition variable runs this with the mutex held, so it reads messages_ without locking.
  const auto enough = [&] {
    std::size_t seen = 0;
    for (const auto& message : messages_) {
      seen += message.endpoint == endpoint ? 1 : 0;
    }
    return seen >= count;
  };
  {
    // The inner block lets go of the mutex before messages_for() takes it; locking it twice in one
    // thread would hang. A timeout isn't reported: the caller gets what has arrived, perhaps fewer
    // than `count`, and must check the size.
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), enough);
  }
  return messages_for(endpoint);
}

}  // namespace zavo::testing
