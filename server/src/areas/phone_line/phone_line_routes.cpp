/*
 * Lets a business show, connect and disconnect its Twilio account, list the account's numbers and
 * send one number's calls to the receptionist. Connecting and choosing a number are staged: a read
 * step checks the caller and input, Twilio is asked with no transaction held, and a write step
 * checks the caller again before saving. One ServiceGate is shared by the handlers that ask Twilio
 * and limits how many do so at once. The Auth Token is stored sealed and opened just before Twilio
 * is asked; the answers and audit events built here carry the Account SID but not the token.
 */
#include "areas/phone_line/phone_line_routes.h"

#include <algorithm>
#include <memory>
#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/phone_line/phone_line_records.h"
#include "areas/phone_line/phone_number_text.h"
#include "areas/phone_line/provider_account_form.h"
#include "areas/phone_line/provider_stand_in.h"
#include "areas/phone_line/twilio_client.h"
#include "areas/products/quen_business.h"
#include "http/json_body.h"
#include "http/service_gate.h"
#include "http/service_url.h"
#include "store/secret_box.h"

namespace zavo::areas::phone_line {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using http::ServiceGate;
using http::StagedCall;
using nlohmann::json;

// Limits the trimmed Auth Token and the number as it was typed, before its spaces are taken out. A
// token of 64 characters passes and one of 65 gets a 422.
constexpr std::size_t kMaxFieldLength = 64;

constexpr std::string_view kNotReady =
    "Phone accounts can't be stored safely right now. ZAVO is fixing this.";
constexpr std::string_view kNotConnected = "Connect your Twilio account first.";
constexpr std::string_view kTokenUnreadable =
    "ZAVO can't read the saved Twilio Auth Token any more. Disconnect Twilio and connect it again.";
constexpr std::string_view kStoredRefused =
    "Twilio no longer accepts the saved Account SID and Auth Token. Disconnect Twilio and connect "
    "it again with the current Auth Token.";
constexpr std::string_view kBusy =
    "ZAVO is busy with other requests to Twilio. Try again in a moment.";

const std::string kBusinessPrefix = "/v1/products/quen/businesses/";

// The provider the calls go to: the configured one, or this server's own stand-in at the address
// the request came in on.
std::string provider_base(const net::Request& request, const settings::ServerSettings& settings) {
  if (!settings.phone.provider_api_url.empty()) {
    return settings.phone.provider_api_url;
  }
  return http::own_stand_in_url(request, kStandInPath);
}

// Without a sealing key a token can be neither sealed nor opened, so connecting, listing and
// choosing answer 503. Showing and disconnecting still work, since they never open the token.
bool can_seal(const Call& call) {
  return !call.app.settings.sealing_key.empty();
}

// Reads the row again each time, so a handler that has just saved something must call this
// afterwards to show it. "phone_number" and "twilio" are left out when there is nothing to tell,
// while "last_error" is there for every connected account and is null when empty.
json phone_record(const Call& call) {
  const auto line = load_phone_line(call.db(), call.caller.organization_id);
  json record = {{"zavo_line", line.zavo_line}, {"ready", can_seal(call)}};
  if (line.phone_number) {
    record["phone_number"] = *line.phone_number;
  }
  if (line.account) {
    record["twilio"] = {
        {"name", line.account->name},
        {"account", line.account->account_sid},
        {"last_error",
         line.account->last_error.empty() ? json(nullptr) : json(line.account->last_error)}};
  }
  return record;
}

std::string in_quotes(std::string_view text) {
  return "\u201c" + std::string(text) + "\u201d";
}

// The sentence for a provider problem that needs no words of the call's own.
Reply provider_failure(ProviderProblem problem) {
  // None of these answers is a 422. choose_number depends on that to tell Twilio's troubles, which
  // it notes on the account, from a wrong choice of number.
  switch (problem) {
    case ProviderProblem::refused:
      return Reply::fail(409, kStoredRefused);
    case ProviderProblem::unreachable:
      return Reply::fail(502, "ZAVO couldn't reach Twilio just now. Try again in a minute.");
    case ProviderProblem::not_found:
    case ProviderProblem::unexpected:
      break;
  }
  return Reply::fail(502, "Twilio gave an answer ZAVO couldn't read. Try again in a minute.");
}

// A staged call's steps hold no transaction while the provider is asked, so each step checks its
// caller again, as the router checks every other call's: an admin of the business the path names.
std::optional<Reply> admit_admin(Call& call) {
  // The caller has to be identified first, because the business check that follows is made against
  // that caller.
  if (auto refusal = http::identify_caller(call, Access::admin)) {
    return refusal;
  }
  return products::refuse_unless_own_quen_business(call, call.path_part(1));
}

// What the owner typed into the connection form, trimmed and checked before the provider is asked.
struct Credentials {
  std::string account_sid;
  std::string auth_token;
};

// A missing field that is no problem to BodyFields becomes an empty string and fails the checks
// below, so Credentials are returned only with a well-formed SID and a token of 1 to 64
// characters.
std::variant<Credentials, Reply> read_credentials(const json& body) {
  http::BodyFields fields(body);
  const auto sid = fields.text("account_sid");
  const auto token = fields.text("auth_token");
  if (fields.problem()) {
    return *fields.problem();
  }
  Credentials credentials{http::trim(sid.value_or("")), http::trim(token.value_or(""))};
  if (!is_account_sid(credentials.account_sid)) {
    return Reply::fail(422,
                       "That Account SID doesn't look right. It starts with AC and is 34 "
                       "characters long.");
  }
  if (credentials.auth_token.empty()) {
    return Reply::fail(422, "Enter the Auth Token from your Twilio console.");
  }
  if (credentials.auth_token.size() > kMaxFieldLength) {
    return Reply::fail(422, "That Auth Token is too long. Copy it again from your Twilio console.");
  }
  return credentials;
}

// Read step, Twilio, write step. Nothing is saved unless Twilio has accepted the credentials, so a
// failed attempt leaves an account connected earlier as it was.
Reply connect_account(StagedCall& staged, ServiceGate& gate) {
  auto checked = staged.read([](Call& call) -> std::variant<Credentials, Reply> {
    if (auto refusal = admit_admin(call)) {
      return *refusal;
    }
    // Checked before Twilio is asked, since a token that can't be sealed couldn't be saved
    // afterwards.
    if (!can_seal(call)) {
      return Reply::fail(503, kNotReady);
    }
    return read_credentials(call.body);
  });
  if (auto* refusal = std::get_if<Reply>(&checked)) {
    return *refusal;
  }
  const auto& credentials = std::get<Credentials>(checked);
  // The pass is taken only once the input has been checked, so a mistyped form uses up no place at
  // the gate. A full gate answers 503 at once.
  auto pass = gate.enter(staged.app.settings.phone.provider_calls_at_once);
  if (!pass) {
    return Reply::fail(503, kBusy);
  }
  const TwilioClient client(provider_base(staged.request, staged.app.settings),
                            credentials.account_sid, credentials.auth_token);
  auto account = client.account();
  // Gives the place back before the write step, so that waiting for the database doesn't keep
  // other requests from Twilio.
  pass.reset();
  if (const auto* problem = std::get_if<ProviderProblem>(&account)) {
    // not_found counts as refused here: the SID was typed a moment ago, so an account Twilio
    // doesn't know means a wrong SID. provider_failure would call the same problem an unreadable
    // answer.
    if (*problem == ProviderProblem::refused || *problem == ProviderProblem::not_found) {
      return Reply::fail(
          422, "Twilio didn't accept that Account SID and Auth Token. Check both and try again.");
    }
    return provider_failure(*problem);
  }
  const auto& info = std::get<ProviderAccountInfo>(account);
  return staged.write([&](Call& call) {
    // The caller may have lost the admin role while Twilio was answering, so what the read step
    // found no longer counts.
    if (auto refusal = admit_admin(call)) {
      return *refusal;
    }
    // An account without a name goes by its SID, so the page and the audit sentence always have
    // something to show.
    const std::string name = info.name.empty() ? info.sid : info.name;
    const store::SecretBox box(call.app.settings.sealing_key);
    // Saves the SID from Twilio's answer, not the typed one. The empty last_error starts the
    // account with no problem noted.
    save_account(call.db(), call.caller.organization_id,
                 {info.sid, name, box.seal(credentials.auth_token), ""}, store::now());
    record_event(call, "phone.twilio_connected",
                 call.caller.display_name + " connected the Twilio account " + in_quotes(name) +
                     " (" + info.sid + ").",
                 {{"account_sid", info.sid}});
    return Reply::ok(phone_record(call));
  });
}

// The saved account with its token opened, for asking the provider on the business's behalf.
struct SavedAccount {
  std::string account_sid;
  std::string auth_token;
};

// The order of the checks picks the message: with no account connected the owner is told to
// connect one, even if the sealing key is missing too. A token the present key can't open gives a
// 409, because only connecting again mends that.
std::variant<SavedAccount, Reply> open_saved_account(const Call& call) {
  const auto line = load_phone_line(call.db(), call.caller.organization_id);
  if (!line.account) {
    return Reply::fail(409, kNotConnected);
  }
  if (!can_seal(call)) {
    return Reply::fail(503, kNotReady);
  }
  auto token = store::SecretBox(call.app.settings.sealing_key).open(line.account->sealed_token);
  if (!token) {
    return Reply::fail(409, kTokenUnreadable);
  }
  return SavedAccount{line.account->account_sid, std::move(*token)};
}

// An ordinary handler, not a staged one: the route's Access::admin checks the role, so only the
// business is checked here. The pass is held until the handler returns.
Reply list_numbers(Call& call, ServiceGate& gate) {
  if (auto refusal = products::refuse_unless_own_quen_business(call, call.path_part(1))) {
    return *refusal;
  }
  auto saved = open_saved_account(call);
  if (auto* refusal = std::get_if<Reply>(&saved)) {
    return *refusal;
  }
  const auto& account = std::get<SavedAccount>(saved);
  auto pass = gate.enter(call.app.settings.phone.provider_calls_at_once);
  if (!pass) {
    return Reply::fail(503, kBusy);
  }
  const TwilioClient client(provider_base(call.request, call.app.settings), account.account_sid,
                            account.auth_token);
  auto numbers = client.numbers();
  if (const auto* problem = std::get_if<ProviderProblem>(&numbers)) {
    return provider_failure(*problem);
  }
  // Starts as an array so that an account without numbers answers [] and not null.
  json list = json::array();
  for (const auto& number : std::get<std::vector<ProviderNumber>>(numbers)) {
    list.push_back(
        {{"phone_number", number.phone_number}, {"name", number.name}, {"voice", number.voice}});
  }
  return Reply::ok({{"numbers", std::move(list)}});
}

// What the read step hands on: the opened account, the wanted number already compacted, and the
// business id from the path, which becomes the end of the voice address.
struct NumberRequest {
  SavedAccount account;
  std::string number;
  std::string business;
};

// The account's number that `wanted` names, once the provider has sent its calls to the
// receptionist; or why not.
std::variant<ProviderNumber, Reply> route_number(const TwilioClient& client,
                                                 const NumberRequest& wanted,
                                                 std::string_view voice_url) {
  // The list is fetched afresh, which proves that the number belongs to this account and supplies
  // the sid that send_calls_to needs.
  auto numbers = client.numbers();
  if (const auto* problem = std::get_if<ProviderProblem>(&numbers)) {
    return provider_failure(*problem);
  }
  const auto& list = std::get<std::vector<ProviderNumber>>(numbers);
  // Both sides are compacted before they are compared, so a typed "+64 9 887 6543" becomes
  // "+6498876543" and matches Twilio's own form.
  const auto found = std::find_if(list.begin(), list.end(), [&](const ProviderNumber& number) {
    return compact_number(number.phone_number) == wanted.number;
  });
  if (found == list.end()) {
    return Reply::fail(422, "That number isn't in your Twilio account. Choose one from the list.");
  }
  // Has to come before send_calls_to, so that a number for texts only is refused with its settings
  // at Twilio untouched.
  if (!found->voice) {
    return Reply::fail(422, readable_number(found->phone_number) +
                                " can only take texts, so calls can't reach your receptionist "
                                "on it. Choose a number that takes calls.");
  }
  auto routed = client.send_calls_to(found->sid, voice_url);
  if (const auto* problem = std::get_if<ProviderProblem>(&routed)) {
    return provider_failure(*problem);
  }
  return std::get<ProviderNumber>(std::move(routed));
}

// The outcome from Twilio, good or bad, is carried into the write step and looked at only there,
// because some failures have to be saved as well as answered.
Reply choose_number(StagedCall& staged, ServiceGate& gate) {
  auto checked = staged.read([](Call& call) -> std::variant<NumberRequest, Reply> {
    if (auto refusal = admit_admin(call)) {
      return *refusal;
    }
    http::BodyFields fields(call.body);
    const auto number = fields.required_text("number", "The number", 1, kMaxFieldLength);
    // The field's own message is replaced by one that fits a form where the number is picked from
    // a list.
    if (fields.problem()) {
      return Reply::fail(422, "Choose one of your Twilio numbers.");
    }
    auto saved = open_saved_account(call);
    if (auto* refusal = std::get_if<Reply>(&saved)) {
      return *refusal;
    }
    return NumberRequest{std::get<SavedAccount>(std::move(saved)), compact_number(number),
                         call.path_part(1)};
  });
  if (auto* refusal = std::get_if<Reply>(&checked)) {
    return *refusal;
  }
  const auto& wanted = std::get<NumberRequest>(checked);
  auto pass = gate.enter(staged.app.settings.phone.provider_calls_at_once);
  if (!pass) {
    return Reply::fail(503, kBusy);
  }
  const TwilioClient client(provider_base(staged.request, staged.app.settings),
                            wanted.account.account_sid, wanted.account.auth_token);
  // The business id ends the address, so each business has its own: a base ending in "/voice" and
  // the id "b7" give "/voice/b7".
  auto routed = route_number(
      client, wanted, staged.app.settings.phone.receptionist_voice_url + "/" + wanted.business);
  pass.reset();

  return staged.write([&](Call& call) {
    if (auto refusal = admit_admin(call)) {
      return *refusal;
    }
    const auto& organization = call.caller.organization_id;
    const auto line = load_phone_line(call.db(), organization);
    // Another admin may have disconnected or replaced the account meanwhile. This comes before the
    // failure is looked at, so neither a number nor a problem of the old account is written to the
    // new one.
    if (!line.account || line.account->account_sid != wanted.account.account_sid) {
      return Reply::fail(409,
                         "The Twilio account changed while the number was being set up. Try "
                         "again.");
    }
    if (auto* failure = std::get_if<Reply>(&routed)) {
      // Only the provider's own troubles are worth keeping; a wrong choice is the form's to tell.
      if (failure->status != 422) {
        save_last_error(call.db(), organization, wanted.account.account_sid,
                        failure->body.value("message", ""), store::now());
      }
      return *failure;
    }
    const auto& number = std::get<ProviderNumber>(routed);
    const auto readable = readable_number(number.phone_number);
    // Stores the number as Twilio writes it, not as it was typed; the readable form is only for
    // sentences.
    save_number(call.db(), organization, number.phone_number, store::now());
    record_event(
        call, "phone.number_chosen",
        call.caller.display_name + " sent calls to " + readable + " to the receptionist.",
        {{"account_sid", wanted.account.account_sid}, {"phone_number", number.phone_number}});
    auto record = phone_record(call);
    record["note"] = "Calls to " + readable +
                     " now reach your receptionist. Make a test call from your mobile to hear it "
                     "answer.";
    return Reply::ok(std::move(record));
  });
}

Reply show_phone(Call& call) {
  if (auto refusal = products::refuse_unless_own_quen_business(call, call.path_part(1))) {
    return *refusal;
  }
  return Reply::ok(phone_record(call));
}

// Asking again is harmless: with no account connected, nothing is changed or recorded and the
// answer is the current record.
Reply disconnect_account(Call& call) {
  if (auto refusal = products::refuse_unless_own_quen_business(call, call.path_part(1))) {
    return *refusal;
  }
  const auto& organization = call.caller.organization_id;
  // Loaded before forget_account empties the row, since the event still needs the account's name,
  // its SID and the number.
  const auto line = load_phone_line(call.db(), organization);
  if (line.account && forget_account(call.db(), organization, store::now())) {
    json metadata = {{"account_sid", line.account->account_sid}};
    if (line.phone_number) {
      metadata["phone_number"] = *line.phone_number;
    }
    record_event(call, "phone.twilio_disconnected",
                 call.caller.display_name + " disconnected the Twilio account " +
                     in_quotes(line.account->name) + " (" + line.account->account_sid + ").",
                 std::move(metadata));
  }
  return Reply::ok(phone_record(call));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  // The handlers share ownership of the gate, so it lasts as long as the routes do. A gate for
  // each route would let more calls through at once than the setting allows.
  const auto gate = std::make_shared<ServiceGate>();
  const std::string phone = kBusinessPrefix + http::kId + "/phone";
  router.get(phone, Access::member, show_phone);
  // The staged routes are registered without an access level; admit_admin checks for an admin
  // inside their steps instead.
  router.put_staged(phone + "/twilio",
                    [gate](StagedCall& staged) { return connect_account(staged, *gate); });
  router.del(phone + "/twilio", Access::admin, disconnect_account);
  router.get(phone + "/numbers", Access::admin,
             [gate](Call& call) { return list_numbers(call, *gate); });
  router.post_staged(phone + "/number",
                     [gate](StagedCall& staged) { return choose_number(staged, *gate); });
}

}  // namespace zavo::areas::phone_line
