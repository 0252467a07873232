#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavo::areas::phone_line {

struct ProviderAccountInfo {
  std::string sid;
  std::string name;
  std::string status;
};

struct ProviderNumber {
  std::string sid;
  std::string phone_number;
  std::string name;
  bool voice = false;
  bool sms = false;
  // Where the provider sends the number's calls; empty when nowhere.
  std::string voice_url;
};

// Why the provider gave no answer to use. None of them carries the provider's words: its replies
// are not shown to people and never reach the log.
enum class ProviderProblem {
  refused,      // the Account SID and Auth Token were not accepted
  not_found,    // no such record in the account
  unreachable,  // no answer in time
  unexpected,   // an answer this client cannot read
};

template <typename T>
using ProviderResult = std::variant<T, ProviderProblem>;

// The phone provider's REST API (the 2010-04-01 version) for one account, signed in with HTTP
// Basic authentication. Each call waits at most about ten seconds.
class TwilioClient {
 public:
  // `base_url` is the API's address without the version, e.g. "https://api.twilio.com".
  TwilioClient(std::string base_url, std::string account_sid, std::string auth_token);
  TwilioClient(const TwilioClient&) = delete;
  TwilioClient& operator=(const TwilioClient&) = delete;
  ~TwilioClient();

  ProviderResult<ProviderAccountInfo> account() const;
  ProviderResult<std::vector<ProviderNumber>> numbers() const;
  // Tells the provider to send the number's calls to `voice_url` with a POST.
  ProviderResult<ProviderNumber> send_calls_to(std::string_view number_sid,
                                               std::string_view voice_url) const;

 private:
  std::string base_url_;
  std::string account_sid_;
  std::string auth_token_;
};

}  // namespace zavo::areas::phone_line
