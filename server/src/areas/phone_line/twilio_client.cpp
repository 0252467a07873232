/*
 * Reads an account's details and numbers from the phone provider and redirects a number's calls,
 * with one HTTP request for each call. The public methods share one path: check the form of the
 * SIDs that go into the URL, send with ask, sort the reply with read_answer, then pick out the
 * fields and check them. Trouble comes back as a ProviderProblem in the result, decided at
 * whichever step met it first. The object holds just its address and sign-in details; each request
 * builds its own httplib client, so no connection or reply carries over.
 */
#include "areas/phone_line/twilio_client.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "areas/phone_line/provider_account_form.h"
#include "http/service_url.h"
#include "store/json_fields.h"
#include "store/outside_json.h"

namespace zavo::areas::phone_line {
namespace {

using nlohmann::json;
using store::flag_field;
using store::text_field;

constexpr auto kWait = std::chrono::seconds(10);
// The provider's replies here are a few kilobytes; a larger one is not read to its end.
constexpr std::size_t kMaxReplyBytes = 1 << 20;
constexpr std::string_view kVersion = "/2010-04-01";

struct Answer {
  int status = 0;
  std::string body;
};

// Sends one request and gathers the reply. Any HTTP status counts as an answer here and is left to
// read_answer; nothing comes back only when the exchange itself did not complete. An empty `form`
// sends neither a body nor a Content-Type.
std::optional<Answer> ask(std::string_view base_url, std::string_view sid, std::string_view token,
                          const std::string& method, const std::string& path,
                          std::string form = {}) {
  const auto url = http::split_service_url(base_url);
  httplib::Client client(url.origin);
  client.set_connection_timeout(kWait);
  client.set_read_timeout(kWait);
  client.set_write_timeout(kWait);
  // A redirect is handed back as its own 3xx status, which read_answer turns into `unexpected`, so
  // the sign-in details are not sent on to another address.
  client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  client.enable_server_certificate_verification(true);
#endif
  client.set_basic_auth(std::string(sid), std::string(token));

  Answer answer;
  httplib::Request request;
  request.method = method;
  request.path = url.path + std::string(kVersion) + path;
  request.headers.emplace("Accept", "application/json");
  if (!form.empty()) {
    request.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
    request.body = std::move(form);
  }
  // The body arrives here in chunks and is gathered in `answer`, not in the result's own body,
  // which is why the status has to be copied over afterwards.
  request.content_receiver = [&answer](const char* data, std::size_t length, std::uint64_t,
                                       std::uint64_t) {
    // The sum is checked before appending, so the body stays within the limit. Returning false
    // makes httplib give up the request, and a reply that is too large therefore ends as
    // `unreachable`.
    if (answer.body.size() + length > kMaxReplyBytes) {
      return false;
    }
    answer.body.append(data, length);
    return true;
  };
  const auto result = client.send(request);
  if (!result) {
    return std::nullopt;
  }
  answer.status = result->status;
  return answer;
}

// The reply's JSON object, or what went wrong.
ProviderResult<json> read_answer(const std::optional<Answer>& answer) {
  if (!answer) {
    return ProviderProblem::unreachable;
  }
  if (answer->status == 401 || answer->status == 403) {
    return ProviderProblem::refused;
  }
  if (answer->status == 404) {
    return ProviderProblem::not_found;
  }
  // 401, 403 and 404 were picked out above, so what is left outside 200 to 299, such as 302, 429
  // or 500, shares one problem.
  if (answer->status < 200 || answer->status > 299) {
    return ProviderProblem::unexpected;
  }
  auto body = store::parse_outside_json(answer->body);
  if (!body.is_object()) {
    return ProviderProblem::unexpected;
  }
  return body;
}

// Nothing for an entry without a well-formed SID or without a phone number, since later calls
// address a number by its SID. Missing capabilities leave `voice` and `sms` false.
std::optional<ProviderNumber> number_of(const json& entry) {
  if (!entry.is_object()) {
    return std::nullopt;
  }
  ProviderNumber number{text_field(entry, "sid"),
                        text_field(entry, "phone_number"),
                        text_field(entry, "friendly_name"),
                        false,
                        false,
                        text_field(entry, "voice_url")};
  if (const auto capabilities = entry.find("capabilities");
      capabilities != entry.end() && capabilities->is_object()) {
    number.voice = flag_field(*capabilities, "voice");
    number.sms = flag_field(*capabilities, "sms");
  }
  if (!is_record_sid(number.sid) || number.phone_number.empty()) {
    return std::nullopt;
  }
  return number;
}

// Percent-encodes each byte except unreserved ones, so a "&" or "=" in a value can't start a new
// form field. ":" is 0x3A: the high half gives "3", the low half (10) gives "A", so "%3A".
std::string form_escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char is not a valid argument to isalnum and would index outside
  // kHex.
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

TwilioClient::TwilioClient(std::string base_url, std::string account_sid, std::string auth_token)
    : base_url_(std::move(base_url)),
      account_sid_(std::move(account_sid)),
      auth_token_(std::move(auth_token)) {}

TwilioClient::~TwilioClient() {
  // Overwrites the token before the string frees its memory; an ordinary fill just before
  // destruction could be optimised away.
  OPENSSL_cleanse(auth_token_.data(), auth_token_.size());
}

ProviderResult<ProviderAccountInfo> TwilioClient::account() const {
  // The SID becomes part of the path, so a malformed one is turned down before a request is made.
  if (!is_account_sid(account_sid_)) {
    return ProviderProblem::refused;
  }
  auto body = read_answer(
      ask(base_url_, account_sid_, auth_token_, "GET", "/Accounts/" + account_sid_ + ".json"));
  if (auto* problem = std::get_if<ProviderProblem>(&body)) {
    return *problem;
  }
  const auto& account = std::get<json>(body);
  ProviderAccountInfo info{text_field(account, "sid"), text_field(account, "friendly_name"),
                           text_field(account, "status")};
  // The reply must describe the account that was asked about.
  if (info.sid != account_sid_) {
    return ProviderProblem::unexpected;
  }
  return info;
}

ProviderResult<std::vector<ProviderNumber>> TwilioClient::numbers() const {
  if (!is_account_sid(account_sid_)) {
    return ProviderProblem::refused;
  }
  auto body = read_answer(ask(base_url_, account_sid_, auth_token_, "GET",
                              "/Accounts/" + account_sid_ + "/IncomingPhoneNumbers.json"));
  if (auto* problem = std::get_if<ProviderProblem>(&body)) {
    return *problem;
  }
  const auto& list = std::get<json>(body);
  const auto entries = list.find("incoming_phone_numbers");
  if (entries == list.end() || !entries->is_array()) {
    return ProviderProblem::unexpected;
  }
  std::vector<ProviderNumber> numbers;
  for (const auto& entry : *entries) {
    // Entries that number_of can't use are skipped, so one odd entry doesn't lose the whole list.
    if (auto number = number_of(entry)) {
      numbers.push_back(std::move(*number));
    }
  }
  return numbers;
}

ProviderResult<ProviderNumber> TwilioClient::send_calls_to(std::string_view number_sid,
                                                           std::string_view voice_url) const {
  if (!is_account_sid(account_sid_)) {
    return ProviderProblem::refused;
  }
  // A malformed number SID can't name a record, so it gets the same result as a 404, without a
  // request.
  if (!is_record_sid(number_sid)) {
    return ProviderProblem::not_found;
  }
  auto body = read_answer(ask(
      base_url_, account_sid_, auth_token_, "POST",
      "/Accounts/" + account_sid_ + "/IncomingPhoneNumbers/" + std::string(number_sid) + ".json",
      "VoiceUrl=" + form_escape(voice_url) + "&VoiceMethod=POST"));
  if (auto* problem = std::get_if<ProviderProblem>(&body)) {
    return *problem;
  }
  auto number = number_of(std::get<json>(body));
  // The reply has to be the record that was addressed; the returned voice_url is the one the reply
  // states.
  if (!number || number->sid != number_sid) {
    return ProviderProblem::unexpected;
  }
  return *number;
}

}  // namespace zavo::areas::phone_line
