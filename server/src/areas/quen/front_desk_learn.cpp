/*
 * Turns a website address or pasted text into a draft of the front desk's facts. A first read
 * checks the caller and the body, the slow fetching and extracting happens next, and a final write
 * stores the draft. Each of the first two stages hands on either its result or a finished refusal,
 * so a failure ends the request there. Only the draft is replaced: the approved facts stay until
 * the approve route puts the draft in their place.
 */
#include "areas/quen/front_desk_learn.h"

#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/products/quen_business.h"
#include "areas/quen/front_desk.h"
#include "areas/quen/quen_records.h"
#include "http/json_body.h"
#include "http/router.h"
#include "website/facts_extractor.h"
#include "website/html_text.h"
#include "website/page_fetcher.h"

namespace zavo::areas::quen {
namespace {

using http::Call;
using http::Reply;
using nlohmann::json;

constexpr std::size_t kFewestTextCharacters = 20;
constexpr std::size_t kMostTextCharacters = 4000;
constexpr std::size_t kMostAddressCharacters = 2000;

// What the owner asked to learn from, checked before anything is read.
struct Request {
  auth::Caller caller;
  std::string business;
  std::optional<std::string> url;
  std::string text;
};

std::variant<Request, Reply> read_request(Call& call) {
  if (auto refusal = http::identify_caller(call, auth::Access::admin)) {
    return *refusal;
  }
  Request request{call.caller, call.path_part(1), std::nullopt, ""};
  if (auto refusal = products::refuse_unless_own_quen_business(call, request.business)) {
    return *refusal;
  }
  // A missing field becomes null here, so absent and wrongly typed values are both settled by the
  // type checks below. A url that isn't blank wins, and the text is then not looked at.
  const json url = call.body.value("url", json());
  const json text = call.body.value("text", json());
  if (url.is_string() && !http::trim(url.get<std::string>()).empty()) {
    request.url = http::trim(url.get<std::string>());
    if (request.url->size() > kMostAddressCharacters) {
      return Reply::fail(422, "That address is too long to be a website's.");
    }
    return request;
  }
  if (!text.is_string()) {
    return Reply::fail(422,
                       "Give the address of your website, or paste a few lines about the "
                       "business.");
  }
  request.text = http::trim(text.get<std::string>());
  // Counted after trimming, so padding can't make up the minimum; exactly 20 and exactly 4000
  // characters are both accepted.
  const auto length = http::character_count(request.text);
  if (length < kFewestTextCharacters || length > kMostTextCharacters) {
    return Reply::fail(422,
                       "Paste between 20 and 4000 characters about the business: what you do, "
                       "your hours and prices.");
  }
  return request;
}

// "www.harbourside.example.nz" from "https://www.harbourside.example.nz:443/about?x".
std::string host_of(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
  }
  // The path is cut off before looking for '@', so an '@' inside a path or query isn't taken for
  // the end of a user name.
  url = url.substr(0, url.find_first_of("/?#"));
  if (const auto user = url.rfind('@'); user != std::string_view::npos) {
    url.remove_prefix(user + 1);
  }
  // A bracketed IPv6 host has colons of its own, so it is left whole: "[::1]:8080" stays as it is,
  // while "example.nz:443" becomes "example.nz".
  if (!url.empty() && url.front() != '[') {
    url = url.substr(0, url.find(':'));
  }
  return std::string(url);
}

struct Learned {
  std::string source;
  json facts;
};

// Reads the page or the text; no transaction is open meanwhile.
std::variant<Learned, Reply> learn(const Request& request,
                                   const settings::WebsiteSettings& settings) {
  if (!request.url) {
    return Learned{"your details", website::to_json(website::extract_typed_facts(request.text))};
  }
  auto fetched = website::fetch_page(*request.url, settings);
  if (const auto* problem = std::get_if<std::string>(&fetched)) {
    return Reply::fail(422, *problem);
  }
  const auto& page = std::get<website::FetchedPage>(fetched);
  return Learned{host_of(page.final_url),
                 website::to_json(website::extract_facts(website::page_text(page.html)))};
}

}  // namespace

Reply learn_front_desk(http::StagedCall& staged) {
  auto asked = staged.read(read_request);
  if (auto* refusal = std::get_if<Reply>(&asked)) {
    return *refusal;
  }
  const auto& request = std::get<Request>(asked);
  auto learned = learn(request, staged.app.settings.website);
  if (auto* problem = std::get_if<Reply>(&learned)) {
    return *problem;
  }
  auto& draft = std::get<Learned>(learned);
  return staged.write([&](Call& call) {
    // The write stage has a Call of its own, and the ownership check, the load and the audit event
    // below all need the caller identified in the read stage.
    call.caller = request.caller;
    // The account may have been unlinked while the page was read.
    if (auto refusal = products::refuse_unless_own_quen_business(call, request.business)) {
      return *refusal;
    }
    const auto& org = call.caller.organization_id;
    // Loaded now rather than before the fetch, so that changes saved while the page was being read
    // aren't undone. A draft made meanwhile is still replaced.
    json desk = load_front_desk(call.db(), org);
    desk["draft"] = {{"source", draft.source}, {"facts", std::move(draft.facts)}};
    save_front_desk(call.db(), org, desk);
    audit::record_event(call, "quen.frontdesk.learned",
                        call.caller.display_name + " drafted what the receptionist may say from " +
                            draft.source + ".",
                        {{"source", draft.source}});
    return Reply::ok(front_desk_reply(call.db(), org, desk));
  });
}

}  // namespace zavo::areas::quen
