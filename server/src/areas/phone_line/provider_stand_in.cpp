/*
 * Answers three of the phone provider's requests from fixed data: show an account, list its
 * numbers and set a number's voice address. Each handler takes the account SID from the path,
 * refuses the request unless its Basic sign-in names the same account, and then builds the answer.
 * Nothing is kept between requests: number ids are computed again each time, and a voice address
 * is repeated in the answer to the update but not remembered. The patterns that register the
 * routes also pull the ids out of the path, so the two can't drift apart.
 */
#include "areas/phone_line/provider_stand_in.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "areas/phone_line/provider_account_form.h"
#include "http/form.h"
#include "store/digest.h"

namespace zavo::areas::phone_line {
namespace {

using nlohmann::json;

struct StandInNumber {
  std::string_view phone_number;
  std::string_view name;
  bool voice;
};

// The same numbers for every account. The last one takes no calls, so choosing it leads to the
// refusal for numbers that only take texts.
constexpr std::array kNumbers{
    StandInNumber{"+6498876543", "Main line", true},
    StandInNumber{"+6448012345", "Wellington office", true},
    StandInNumber{"+64211234567", "Mobile (texts only)", false},
};

// The only thing asked of a token is this length; its characters are not compared with anything.
constexpr int kTokenLength = 32;

void send_json(net::Response& response, int status, const json& body) {
  response.status = status;
  response.set_body(body.dump(), "application/json");
}

// The provider's error body.
void send_error(net::Response& response, int status, int code, std::string message) {
  send_json(response, status,
            {{"code", code}, {"message", std::move(message)}, {"status", status}});
}

// Base64 comes in groups of four characters, so an empty text or a broken group is turned away
// before decoding, as is anything longer than 512 characters.
std::optional<std::string> base64_decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > 512) {
    return std::nullopt;
  }
  // Four characters decode to three bytes, so 8 characters need room for 6. EVP_DecodeBlock writes
  // that full amount, padding included, so the buffer must not be smaller.
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) {
    return std::nullopt;
  }
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::size_t padding = 0;
  for (auto at = text.rbegin(); at != text.rend() && *at == '='; ++at) {
    ++padding;
  }
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

// Whether the request signs in as the account its path names, as the provider checks.
bool signed_in_as(const net::Request& request, std::string_view account_sid) {
  const auto header = request.header("Authorization");
  constexpr std::string_view kBasic = "Basic ";
  if (!header || !header->starts_with(kBasic)) {
    return false;
  }
  const auto pair = base64_decode(header->substr(kBasic.size()));
  if (!pair) {
    return false;
  }
  // Splits at the first colon, as Basic sign-in does: an Account SID holds none, while a token
  // may.
  const auto colon = pair->find(':');
  if (colon == std::string::npos) {
    return false;
  }
  const std::string_view user = std::string_view(*pair).substr(0, colon);
  const std::string_view token = std::string_view(*pair).substr(colon + 1);
  return user == account_sid && is_account_sid(user) && token.size() == kTokenLength;
}

// True means the 401 is already written and the handler must return without touching the response
// again.
bool refuse_unless_signed_in(const net::Request& request, net::Response& response,
                             std::string_view account_sid) {
  if (signed_in_as(request, account_sid)) {
    return false;
  }
  send_error(response, 401, 20003, "Authenticate");
  return true;
}

// Hashing the account with the number gives the same id on every request without storing it, and a
// different one for each account. "PN" and 32 hex digits make 34 characters, which fits the id
// part of kNumberPattern.
std::string number_sid(std::string_view account_sid, std::string_view phone_number) {
  return "PN" +
         store::sha256_hex(std::string(account_sid) + std::string(phone_number)).substr(0, 32);
}

json number_json(std::string_view account_sid, const StandInNumber& number,
                 std::string_view voice_url) {
  return {{"sid", number_sid(account_sid, number.phone_number)},
          {"account_sid", account_sid},
          {"phone_number", number.phone_number},
          {"friendly_name", number.name},
          {"capabilities", {{"voice", number.voice}, {"sms", true}, {"mms", false}}},
          {"voice_url", voice_url},
          {"voice_method", "POST"}};
}

// Group 0 is the whole path and the ids start at 1. A path that doesn't match gives an empty
// string, so pass the pattern the handler's own route was registered with.
std::string captured(const net::Request& request, const std::regex& pattern, std::size_t n) {
  std::smatch found;
  std::regex_match(request.path, found, pattern);
  return found[n].str();
}

// These constants are built from top to bottom, each from the ones above, so their order matters.
// An id can hold neither a slash nor a dot, so no path fits two of the three patterns. Group 1 is
// the account and, in kNumberPattern, group 2 is the number's id.
const std::string kAccount = std::string(kStandInPath) + "/2010-04-01/Accounts/([A-Za-z0-9]{1,64})";
const std::string kAccountPattern = kAccount + "\\.json";
const std::string kNumbersPattern = kAccount + "/IncomingPhoneNumbers\\.json";
const std::string kNumberPattern = kAccount + "/IncomingPhoneNumbers/([A-Za-z0-9]{1,64})\\.json";
const std::regex kAccountPath(kAccountPattern);
const std::regex kNumbersPath(kNumbersPattern);
const std::regex kNumberPath(kNumberPattern);

void answer_account(const net::Request& request, net::Response& response) {
  const auto sid = captured(request, kAccountPath, 1);
  if (refuse_unless_signed_in(request, response, sid)) {
    return;
  }
  send_json(response, 200,
            {{"sid", sid},
             {"friendly_name", "My first Twilio account"},
             {"status", "active"},
             {"type", "Trial"}});
}

void answer_numbers(const net::Request& request, net::Response& response) {
  const auto sid = captured(request, kNumbersPath, 1);
  if (refuse_unless_signed_in(request, response, sid)) {
    return;
  }
  json numbers = json::array();
  for (const auto& number : kNumbers) {
    // The voice address is empty even after an update, since updates are not kept.
    numbers.push_back(number_json(sid, number, ""));
  }
  send_json(response, 200,
            {{"incoming_phone_numbers", std::move(numbers)}, {"page", 0}, {"page_size", 50}});
}

void answer_number_update(const net::Request& request, net::Response& response) {
  const auto sid = captured(request, kNumberPath, 1);
  if (refuse_unless_signed_in(request, response, sid)) {
    return;
  }
  const auto wanted = captured(request, kNumberPath, 2);
  // An id can't be turned back into a number, so each number's id is computed for this account and
  // compared. An id taken from another account's list matches none and gets the 404.
  const auto* number = std::find_if(kNumbers.begin(), kNumbers.end(), [&](const auto& entry) {
    return number_sid(sid, entry.phone_number) == wanted;
  });
  if (number == kNumbers.end()) {
    // The message leaves out kStandInPath, so it names the path as the provider would see it,
    // starting at "/2010-04-01".
    send_error(
        response, 404, 20404,
        "The requested resource " + request.path.substr(kStandInPath.size()) + " was not found");
    return;
  }
  // If VoiceUrl is sent twice the last one counts. If it is missing the address stays empty and
  // fails the check below with a 400.
  std::string voice_url;
  for (auto& [name, value] : http::parse_form(request.body)) {
    if (name == "VoiceUrl") {
      voice_url = std::move(value);
    }
  }
  if (!voice_url.starts_with("https://") && !voice_url.starts_with("http://")) {
    send_error(response, 400, 21502, "VoiceUrl is not a valid URL");
    return;
  }
  send_json(response, 200, number_json(sid, *number, voice_url));
}

}  // namespace

// The settings go unused, because the answers depend on the request alone.
http::StandIn provider_stand_in() {
  return {"Phone provider", [](http::Router& router, const settings::ServerSettings&) {
            router.get_plain(kAccountPattern, answer_account);
            router.get_plain(kNumbersPattern, answer_numbers);
            router.post_plain(kNumberPattern, answer_number_update);
          }};
}

}  // namespace zavo::areas::phone_line
